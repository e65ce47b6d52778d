#pragma once
// Arithmetic helpers used across the game. The world is left-handed: +x right, +y up,
// +z forward; Euler angles are degrees applied roll (z), then pitch (x), then yaw (y).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace eng::math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

float clamp01(float t);
float lerp(float a, float b, float t);          // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);   // clamped to [0, 1]; 0 when a == b
float lerpAngle(float a, float b, float t);     // degrees, along the shortest way
float deltaAngle(float current, float target);  // shortest signed difference in degrees, (-180, 180]
float moveTowards(float current, float target, float maxDelta);
float repeat(float t, float length);
/// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfEven(float v);

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped
glm::quat slerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
/// A rotation whose +z is `forward` and whose +y is as close to `up` as possible.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
/// Degrees in, applied z then x then y.
glm::quat euler(const glm::vec3& degrees);
/// Degrees out, each in [0, 360).
glm::vec3 eulerAngles(const glm::quat& q);

} // namespace eng::math

namespace eng {
/// Whole-number text with at least `minDigits` digits ("0000": 7 -> "0007"), rounding
/// halves away from zero; negative values keep their sign in front of the padding.
std::string formatDigits(double value, int minDigits);
} // namespace eng
