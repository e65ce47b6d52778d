/*
 * Holds one screen size and full-screen flag for the whole process; setSize raises each side to at
 * least 1, so dividing by height stays defined.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace eng::Screen {
namespace {
int g_width = 1280, g_height = 720;
bool g_fullScreen = false;
} // namespace

int width() { return g_width; }
int height() { return g_height; }
glm::vec2 size() { return {float(g_width), float(g_height)}; }
void setSize(int w, int h) {
    g_width = std::max(w, 1);
    g_height = std::max(h, 1);
}
bool fullScreen() { return g_fullScreen; }
void setFullScreen(bool on) { g_fullScreen = on; }
} // namespace eng::Screen
