#pragma once
// The names of the virtual axes and buttons. Everything that reads or feeds the virtual input
// (components, on-screen controls, the autopilot, scripts) names them through these, so a name
// cannot be misspelt in one place; reading a name that is none of them is logged once.
#include <string_view>

namespace eng::axes {
inline constexpr std::string_view Horizontal = "Horizontal"; ///< steering, -1 left .. 1 right
inline constexpr std::string_view Vertical = "Vertical";     ///< throttle, -1 reverse .. 1 forward
inline constexpr std::string_view MouseX = "Mouse X";        ///< pointer or right stick, across
inline constexpr std::string_view MouseY = "Mouse Y";        ///< pointer or right stick, up and down
inline constexpr std::string_view MouseScrollWheel = "Mouse ScrollWheel";
} // namespace eng::axes

namespace eng::buttons {
inline constexpr std::string_view Jump = "Jump";   ///< the brake, the handbrake
inline constexpr std::string_view Fire1 = "Fire1"; ///< the horn
inline constexpr std::string_view Mount = "Mount"; ///< a farm machine's implement on and off
inline constexpr std::string_view Pause = "Pause";           ///< pause and resume a level
inline constexpr std::string_view Camera = "Camera";         ///< the next camera view
inline constexpr std::string_view Screenshot = "Screenshot"; ///< a picture of the screen
inline constexpr std::string_view Fullscreen = "Fullscreen"; ///< the window fills the display and back
} // namespace eng::buttons
