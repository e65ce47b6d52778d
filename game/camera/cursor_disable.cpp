/*
 * Hides the cursor again on each update, so showing it elsewhere does not last.
 */
#include "game/camera/cursor_disable.h"

#include "engine/input/input.h"

void CursorDisable::update() {
    eng::Input::setCursorVisible(false);
}
