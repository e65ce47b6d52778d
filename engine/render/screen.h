#pragma once
// The size of the screen the game draws to, in pixels. The window loop keeps it current; headless
// runs keep the default 1280x720 unless a test sets another.
#include <glm/vec2.hpp>

namespace eng::Screen {
int width();
int height();
glm::vec2 size();
void setSize(int width, int height);
/// Drawn pixels to one of the screen's own (a browser's CSS pixel, a window point on a HiDPI
/// desktop): 1 on most desktops, 2-3 on phones. Sizes meant for the eye, such as the smallest text,
/// hold in the screen's own pixels. The window loop keeps it current.
float pixelRatio();
void setPixelRatio(float ratio);
/// Whether the window fills the display (the window loop applies requests at the next frame).
bool fullScreen();
void setFullScreen(bool on);
} // namespace eng::Screen
