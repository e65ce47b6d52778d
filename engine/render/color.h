#pragma once
// RGBA colour with float channels 0..1, in the display's (gamma) space: what you set is what the
// screen shows before lighting.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    /// From 8-bit channels.
    static constexpr Color rgb8(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    /// "#rrggbb" or "#rrggbbaa" (the '#' is optional); anything unparsable gives magenta so it shows.
    static Color hex(std::string_view text);

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    glm::vec4 vec4() const { return {r, g, b, a}; }
    glm::vec3 vec3() const { return {r, g, b}; }
    static Color fromVec4(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

    /// Packed as bytes r, g, b, a in memory order (little-endian uint32), channels clamped.
    uint32_t packed() const {
        auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    static constexpr Color lerp(const Color& x, const Color& y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

} // namespace eng
