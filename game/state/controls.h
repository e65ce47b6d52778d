#pragma once
// The player's controls: every action with its keys (which the player can change) and its
// gamepad controls (fixed). A changed action's keys are saved through the progress service and
// take effect at once; an action left alone keeps the built-in keys and saves nothing.
#include "engine/input/input.h"

#include <span>
#include <string>

namespace game {

struct ControlAction {
    const char* name;  ///< saved under this name ("bind_" + name)
    const char* label; ///< as the player reads it
    const char* input; ///< the engine's rebindable input ("Vertical+", "Jump", ...)
    const char* pad;   ///< the gamepad's controls for it, as the player reads them
};

/// Throttle, brake/reverse, steer left and right, handbrake, horn, pause, camera, screenshot,
/// fullscreen, in that order.
std::span<const ControlAction> controlActions();
const ControlAction* findControl(std::string_view name);

/// Puts the saved keys of every action into the engine's bindings (at start-up).
void applySavedBindings();
/// Makes `key` the first key of `action`. An action that already used `key` gets the key given
/// up in its place, so no key is ever bound twice. Returns that action, or null. Escape, Tab and
/// Enter stay the menus' and are refused (false).
bool rebindControl(const ControlAction& action, eng::Key key, const ControlAction** swappedWith = nullptr);
/// Every action back to the built-in keys.
void resetControls();

/// "W / Up", "Space", "-" for none.
std::string controlKeysText(const ControlAction& action);
/// A key as the player reads it: "W", "Up", "Space", "F9".
std::string keyLabel(eng::Key k);
/// One line per action, "Throttle: W / Up (RT)", for the help card.
std::string controlsSummary();

} // namespace game
