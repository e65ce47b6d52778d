/*
 * Stateless helpers for interpolation, angles in degrees and rotations, plus a zero-padding number
 * formatter. The plain interpolations pass `t` through clamp01, while the Unclamped ones let it
 * overshoot. euler and eulerAngles share one axis order, so the angles read from a rotation can
 * rebuild it.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng::math {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float repeat(float t, float length) {
    // floor wraps negatives upward: -90 over 360 gives -90 + 360 = 270. The clamp catches rounding
    // past either end.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// The shortest signed turn: from 350 to 10 the difference -340 wraps to 20, and from 10 to 350 it
// wraps to 340, then becomes -20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    // Landing on the target when it is within reach prevents overshoot.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float roundHalfEven(float v) { return std::nearbyint(v); } // default FE_TONEAREST is ties-to-even

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when `maxDelta` is negative, where the first test fails and the
    // division below would be by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: pick any right vector perpendicular to forward.
        x = glm::cross(glm::vec3(0, 0, 1), z);
        // Forward along z makes the previous cross product zero too, so the x axis steps in.
        if (glm::length(x) < 1e-6f) x = glm::cross(glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat euler(const glm::vec3& d) {
    glm::quat qx = glm::angleAxis(d.x * kDeg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * kDeg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * kDeg2Rad, glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about z first, then x, then y.
    return qy * qx * qz;
}

static float wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle left by rounding would otherwise read as almost 360 instead of 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

glm::vec3 eulerAngles(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[col][row]
    // In the order euler uses, this element is minus the sine of x. Rounding can push it just past
    // 1, where asin gives NaN, hence the clamp.
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

} // namespace eng::math

namespace eng {
std::string formatDigits(double value, int minDigits) {
    double r = std::round(value); // halves away from zero
    long long n = static_cast<long long>(r);
    bool neg = n < 0;
    // Adding 1 before negating keeps the smallest long long from overflowing: -5 becomes 4, then
    // 5.
    unsigned long long mag = neg ? static_cast<unsigned long long>(-(n + 1)) + 1 : static_cast<unsigned long long>(n);
    std::string digits = std::to_string(mag);
    // Only digits count towards the width, as the sign is added afterwards: -5 with three digits
    // gives "-005".
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return neg ? "-" + digits : digits;
}
} // namespace eng
