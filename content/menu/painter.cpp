/*
 * Draws shapes into a buffer of samples finer than the output and averages it down on request.
 * Most shapes pass a bounding box and an inside test to shade, which tries each sample centre and
 * sends the hits to blend; gradient needs no test and blends its rows directly. Blend is where
 * samples change and where erase mode is read, so the mode holds for whatever is drawn until it is
 * switched off. Shapes drawn later cover earlier ones. Reading the bitmap leaves the samples as
 * they are.
 */
#include "content/menu/painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace content::menu {

using eng::Color;

// Sizes below 1 become 1, so the buffer is never empty. W_ and H_ are computed from members
// declared before them, an order the header must keep.
Painter::Painter(int width, int height, int supersample)
    : w_(std::max(1, width)), h_(std::max(1, height)), ss_(std::max(1, supersample)), W_(w_ * ss_), H_(h_ * ss_),
      px_(size_t(W_) * size_t(H_), Color::clear()) {}

// Does no bounds check: callers clamp x and y to the buffer first.
void Painter::blend(int x, int y, Color c) {
    Color& d = px_[size_t(y) * size_t(W_) + size_t(x)];
    if (erase_) {
        d = Color::clear();
        return;
    }
    // Source-over with unpremultiplied colours. Alpha 0.5 over alpha 0.5 gives 0.75, and the new
    // colour then weighs 0.5 / 0.75, two thirds.
    const float a = c.a + d.a * (1.0f - c.a);
    if (a <= 0.0f) {
        d = Color::clear();
        return;
    }
    auto mix = [&](float s, float t) { return (s * c.a + t * d.a * (1.0f - c.a)) / a; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a};
}

template <class Inside>
void Painter::shade(glm::vec2 mn, glm::vec2 mx, Color c, Inside inside) {
    // Rounds outwards so samples on the border are still tested. A box wholly outside the picture
    // clamps to an empty range.
    const int x0 = std::clamp(int(std::floor(mn.x * ss_)), 0, W_), x1 = std::clamp(int(std::ceil(mx.x * ss_)), 0, W_);
    const int y0 = std::clamp(int(std::floor(mn.y * ss_)), 0, H_), y1 = std::clamp(int(std::ceil(mx.y * ss_)), 0, H_);
    const float k = 1.0f / float(ss_);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::vec2 p{(float(x) + 0.5f) * k, (float(y) + 0.5f) * k};
            if (inside(p)) blend(x, y, c);
        }
}

void Painter::fill(Color c) { rect({0, 0}, {float(w_), float(h_)}, c); }

void Painter::rect(glm::vec2 mn, glm::vec2 mx, Color c) {
    // The far edges are excluded, so rectangles that share an edge do not blend twice along it.
    shade(mn, mx, c, [&](glm::vec2 p) { return p.x >= mn.x && p.x < mx.x && p.y >= mn.y && p.y < mx.y; });
}

void Painter::roundedRect(glm::vec2 mn, glm::vec2 mx, float r, Color c) {
    // A radius above half the shorter side would turn the clamp range below inside out.
    r = std::min({r, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f});
    shade(mn, mx, c, [&](glm::vec2 p) {
        if (p.x < mn.x || p.x >= mx.x || p.y < mn.y || p.y >= mx.y) return false;
        // q is the nearest point of the rectangle shrunk by r, so only samples near a corner can
        // lie further than r from it.
        glm::vec2 q = glm::clamp(p, mn + r, mx - r);
        return glm::length(p - q) <= r;
    });
}

void Painter::gradient(glm::vec2 mn, glm::vec2 mx, Color top, Color bottom) {
    const int y0 = std::clamp(int(std::floor(mn.y * ss_)), 0, H_), y1 = std::clamp(int(std::ceil(mx.y * ss_)), 0, H_);
    const int x0 = std::clamp(int(std::floor(mn.x * ss_)), 0, W_), x1 = std::clamp(int(std::ceil(mx.x * ss_)), 0, W_);
    for (int y = y0; y < y1; ++y) {
        float t = (float(y) / float(ss_) - mn.y) / std::max(mx.y - mn.y, 1e-3f);
        Color c = Color::lerp(top, bottom, t);
        for (int x = x0; x < x1; ++x) blend(x, y, c);
    }
}

void Painter::circle(glm::vec2 o, float r, Color c) { ellipse(o, {r, r}, c); }

void Painter::ellipse(glm::vec2 o, glm::vec2 r, Color c) {
    shade(o - r, o + r, c, [&](glm::vec2 p) {
        glm::vec2 d = (p - o) / glm::max(r, glm::vec2(1e-3f));
        return glm::dot(d, d) <= 1.0f;
    });
}

void Painter::ring(glm::vec2 o, float r, float t, Color c) {
    shade(o - r, o + r, c, [&](glm::vec2 p) {
        float d = glm::length(p - o);
        return d <= r && d >= r - t;
    });
}

void Painter::polygon(const std::vector<glm::vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    glm::vec2 mn = pts[0], mx = pts[0];
    for (auto& p : pts) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    shade(mn, mx, c, [&](glm::vec2 p) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const glm::vec2 a = pts[i], b = pts[j];
            // Counts edges crossed to the right of p. The uneven comparison counts a shared corner
            // once and skips horizontal edges, which would divide by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    });
}

void Painter::line(glm::vec2 a, glm::vec2 b, float t, Color c) {
    const float r = t * 0.5f;
    shade(glm::min(a, b) - r, glm::max(a, b) + r, c, [&](glm::vec2 p) {
        glm::vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        // Clamping to the segment makes the round ends; a line of no length becomes a dot.
        float s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (a + ab * s)) <= r;
    });
}

eng::Bitmap Painter::bitmap() const {
    eng::Bitmap out(w_, h_);
    const float n = float(ss_ * ss_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Average with premultiplied alpha so edges against transparency keep their colour.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss_; ++j)
                for (int i = 0; i < ss_; ++i) {
                    const Color& s = px_[size_t(y * ss_ + j) * size_t(W_) + size_t(x * ss_ + i)];
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            // Colour is divided by the summed alpha, coverage by the sample count: one opaque red
            // sample of 16 gives pure red at alpha 1/16.
            out.setPixel(x, y, a > 0 ? Color(r / a, g / a, b / a, a / n) : Color::clear());
        }
    return out;
}

} // namespace content::menu
