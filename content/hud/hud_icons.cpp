/*
 * Draws the HUD icons from geometry instead of image files. An icon is a yes-or-no test over the
 * unit square, put together from small shape tests by joining them with "or" and cutting holes
 * with "and not". paint samples that test into white pixels whose alpha is the coverage and wraps
 * the picture in a sprite. The public functions keep their sprite in a local static, so the first
 * call makes it and later calls share it.
 */
#include "content/hud/hud_icons.h"

#include "content/baked.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace content::hud_icons {
namespace {

using Shape = std::function<bool(float x, float y)>; // unit square, y up

// Paints `inside` into a size x size sprite with 4x4 supersampling for smooth edges; baked when
// the project builds.
std::shared_ptr<eng::Sprite> paint(const std::string& name, int size, const Shape& inside) {
    // Size and shape are captured by value, so the painter stays valid even if it is run after
    // paint has returned.
    auto tex = baked::picture("hud_" + name, name, [size, inside] {
        eng::Bitmap b(size, size, eng::Color::clear());
        constexpr int kSub = 4;
        for (int py = 0; py < size; ++py)
            for (int px = 0; px < size; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        // Samples lie at the centres of a 4 by 4 grid inside the pixel, at 0.125,
                        // 0.375, 0.625 and 0.875 of its width.
                        const float x = (px + (sx + 0.5f) / kSub) / size;
                        // Bitmap rows count the other way from the shapes' y, so row 0 samples the
                        // values just below 1, the top of the icon.
                        const float y = 1.0f - (py + (sy + 0.5f) / kSub) / size;
                        if (inside(x, y)) ++hits;
                    }
                // Coverage becomes alpha: 8 hits of 16 give 0.5. Pixels without a hit keep the
                // clear colour.
                if (hits) b.setPixel(px, py, eng::Color(1, 1, 1, float(hits) / (kSub * kSub)));
            }
        return b;
    });
    return eng::Sprite::create(name, std::move(tex));
}

bool circle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }
// r is the outer radius and the width w grows inwards, so r 0.46 with w 0.14 covers distances from
// 0.32 to 0.46.
bool ring(float x, float y, float cx, float cy, float r, float w) {
    const float d = std::hypot(x - cx, y - cy);
    return d <= r && d >= r - w;
}
bool box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool roundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    // Finds the nearest point of the box shrunk by r; the test point is inside if it lies within r
    // of that. r may not exceed half the shorter side, because std::clamp needs its low bound no
    // higher than its high one. The truck's tank, 0.34 to 0.66 with r 0.15, leaves 0.49 to 0.51.
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return box(x, y, x0, y0, x1, y1) && circle(x, y, cx, cy, r);
}
// Left of every edge of a counter-clockwise polygon.
bool convex(float x, float y, const std::vector<glm::vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
        // The cross product is negative to the right of an edge and zero on it, so border points
        // count as inside. Corners listed clockwise would make the test reject the interior.
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
    }
    return true;
}
bool segment(float x, float y, glm::vec2 a, glm::vec2 b, float w) {
    const glm::vec2 p{x, y}, ab = b - a;
    // Clamping t to the two ends gives the stroke round caps. The points a and b must differ, or
    // this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) <= w * 0.5f;
}

} // namespace

std::shared_ptr<eng::Sprite> warning() {
    static auto s = paint("icon-warning", 96, [](float x, float y) {
        const bool tri = convex(x, y, {{0.04f, 0.08f}, {0.96f, 0.08f}, {0.5f, 0.94f}});
        const bool bar = roundBox(x, y, 0.45f, 0.36f, 0.55f, 0.72f, 0.05f);
        const bool dot = circle(x, y, 0.5f, 0.22f, 0.06f);
        // The mark is a hole and not a second colour, so whatever lies behind the icon shows
        // through it.
        return tri && !bar && !dot;
    });
    return s;
}

std::shared_ptr<eng::Sprite> truck() {
    static auto s = paint("icon-truck", 128, [](float x, float y) {
        // The window is cut from the cab before the parts are joined, so it removes nothing from
        // the other shapes.
        const bool cab = roundBox(x, y, 0.70f, 0.30f, 0.95f, 0.68f, 0.05f) && !box(x, y, 0.76f, 0.50f, 0.89f, 0.63f);
        const bool tank = roundBox(x, y, 0.05f, 0.34f, 0.66f, 0.66f, 0.15f);
        const bool chassis = box(x, y, 0.05f, 0.28f, 0.95f, 0.34f);
        const bool wheels = circle(x, y, 0.18f, 0.24f, 0.09f) || circle(x, y, 0.42f, 0.24f, 0.09f) ||
                            circle(x, y, 0.82f, 0.24f, 0.09f);
        return cab || tank || chassis || wheels;
    });
    return s;
}

std::shared_ptr<eng::Sprite> train() {
    static auto s = paint("icon-train", 128, [](float x, float y) {
        const bool boiler = roundBox(x, y, 0.08f, 0.32f, 0.62f, 0.60f, 0.08f);
        // The cab starts at 0.60 and the boiler ends at 0.62; the small overlap avoids a seam. The
        // chimney dips into the boiler in the same way.
        const bool cab = roundBox(x, y, 0.60f, 0.32f, 0.92f, 0.78f, 0.03f) && !box(x, y, 0.67f, 0.56f, 0.85f, 0.71f);
        const bool stack = box(x, y, 0.16f, 0.58f, 0.26f, 0.76f) || roundBox(x, y, 0.12f, 0.74f, 0.30f, 0.82f, 0.03f);
        const bool wheels = circle(x, y, 0.22f, 0.24f, 0.09f) || circle(x, y, 0.46f, 0.24f, 0.09f) ||
                            circle(x, y, 0.76f, 0.24f, 0.11f);
        const bool rail = box(x, y, 0.02f, 0.08f, 0.98f, 0.12f);
        const bool plough = convex(x, y, {{0.02f, 0.30f}, {0.10f, 0.30f}, {0.10f, 0.44f}});
        return boiler || cab || stack || wheels || rail || plough;
    });
    return s;
}

std::shared_ptr<eng::Sprite> tick() {
    static auto s = paint("icon-tick", 96, [](float x, float y) {
        // Both strokes share the point 0.44, 0.34, where their round caps form a smooth corner.
        return ring(x, y, 0.5f, 0.5f, 0.46f, 0.09f) || segment(x, y, {0.28f, 0.52f}, {0.44f, 0.34f}, 0.11f) ||
               segment(x, y, {0.44f, 0.34f}, {0.74f, 0.68f}, 0.11f);
    });
    return s;
}

std::shared_ptr<eng::Sprite> link() {
    static auto s = paint("icon-link", 96, [](float x, float y) {
        return ring(x, y, 0.34f, 0.5f, 0.28f, 0.09f) || ring(x, y, 0.66f, 0.5f, 0.28f, 0.09f);
    });
    return s;
}

std::shared_ptr<eng::Sprite> drop() {
    static auto s = paint("icon-drop", 96, [](float x, float y) {
        // The triangle's base lies just within the circle's width at that height, so the sides run
        // into the round part without a step.
        return circle(x, y, 0.5f, 0.36f, 0.28f) || convex(x, y, {{0.23f, 0.40f}, {0.77f, 0.40f}, {0.5f, 0.94f}});
    });
    return s;
}

std::shared_ptr<eng::Sprite> speedSign() {
    static auto s = paint("icon-speed-sign", 96, [](float x, float y) {
        return ring(x, y, 0.5f, 0.5f, 0.46f, 0.14f) || segment(x, y, {0.5f, 0.5f}, {0.66f, 0.66f}, 0.08f) ||
               circle(x, y, 0.5f, 0.5f, 0.07f);
    });
    return s;
}

namespace {
// A bent arrow: up the middle, then off to one side (`side` 1 right, -1 left).
std::shared_ptr<eng::Sprite> turnArrow(const std::string& name, float side) {
    return paint(name, 96, [side](float x, float y) {
        // For the left arrow the sample point is mirrored instead of the corners, so the polygon
        // stays counter-clockwise. The tip at 0.94 then appears at x 0.06.
        const float u = side > 0 ? x : 1.0f - x;
        const bool stem = segment(u, y, {0.34f, 0.08f}, {0.34f, 0.52f}, 0.14f) ||
                          segment(u, y, {0.34f, 0.52f}, {0.62f, 0.52f}, 0.14f);
        const bool head = convex(u, y, {{0.60f, 0.30f}, {0.94f, 0.52f}, {0.60f, 0.74f}});
        return stem || head;
    });
}
} // namespace

std::shared_ptr<eng::Sprite> turnRight() {
    static auto s = turnArrow("icon-turn-right", 1.0f);
    return s;
}

std::shared_ptr<eng::Sprite> turnLeft() {
    static auto s = turnArrow("icon-turn-left", -1.0f);
    return s;
}

std::shared_ptr<eng::Sprite> station() {
    static auto s = paint("icon-station", 96, [](float x, float y) {
        const bool roof = convex(x, y, {{0.06f, 0.62f}, {0.94f, 0.62f}, {0.5f, 0.92f}});
        // The posts begin at the platform's top, 0.22, and end at the roof's base, 0.62. The shape
        // tests include their borders, so no gap appears.
        const bool posts = box(x, y, 0.16f, 0.22f, 0.24f, 0.62f) || box(x, y, 0.76f, 0.22f, 0.84f, 0.62f);
        const bool platform = box(x, y, 0.04f, 0.10f, 0.96f, 0.22f);
        return roof || posts || platform;
    });
    return s;
}

} // namespace content::hud_icons
