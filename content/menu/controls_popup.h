#pragma once
// The "Controls" card: a pop-up of the settings screen listing every action with its keys (a
// button each, to change them) and its gamepad controls, and "Reset to defaults".
#include "engine/core/object.h"

namespace content::menu {

/// Builds the pop-up "Controls" under `popups`, closed.
eng::Object* buildControlsPopup(eng::Object* popups);

} // namespace content::menu
