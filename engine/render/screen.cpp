#include "engine/render/screen.h"

#include <algorithm>

namespace eng::Screen {
namespace {
int g_width = 1280, g_height = 720;
bool g_fullScreen = false;
float g_pixelRatio = 1.0f;
} // namespace

int width() { return g_width; }
int height() { return g_height; }
glm::vec2 size() { return {float(g_width), float(g_height)}; }
void setSize(int w, int h) {
    g_width = std::max(w, 1);
    g_height = std::max(h, 1);
}
float pixelRatio() { return g_pixelRatio; }
// A ratio read from a window not yet sized (0 by 0) or gone wild counts as 1.
void setPixelRatio(float ratio) { g_pixelRatio = ratio >= 0.25f && ratio <= 16.0f ? ratio : 1.0f; }
bool fullScreen() { return g_fullScreen; }
void setFullScreen(bool on) { g_fullScreen = on; }
} // namespace eng::Screen
