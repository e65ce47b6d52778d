#pragma once
// Where the game's window opens: the place it was closed at, when that still lies on a display
// that exists, else a size that fits the usable area of the first display, centred there.
// Pure arithmetic on rectangles, so every case can be tested without a display.
#include <optional>
#include <vector>

namespace app {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

/// The smallest window every screen of the game lays out in.
inline constexpr int kMinWindowWidth = 640, kMinWindowHeight = 360;
/// Room kept above a window for the title bar a desktop adds (the window's own size excludes it).
inline constexpr int kTitleBarAllowance = 40;

struct WindowPlace {
    Rect rect; ///< the window's client area in desktop coordinates
    bool fullScreen = false;
    bool operator==(const WindowPlace&) const = default;
};

/// `saved`: the place the last run closed at (none on a first launch); `asked`: the size given on
/// the command line (it wins over the saved size, and is centred); `usable`: each display's usable
/// area (without panels and docks), the first display first.
WindowPlace chooseWindowPlace(const std::optional<WindowPlace>& saved, std::optional<Rect> asked,
                              const std::vector<Rect>& usable);

} // namespace app
