#pragma once
// The size of the screen the game draws to, in pixels. The window loop keeps it current; headless
// runs keep the default 1280x720 unless a test sets another.
#include <glm/vec2.hpp>

namespace eng::Screen {
int width();
int height();
glm::vec2 size();
void setSize(int width, int height);
/// Whether the window fills the display (the window loop applies requests at the next frame).
bool fullScreen();
void setFullScreen(bool on);
} // namespace eng::Screen
