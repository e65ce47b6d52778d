#pragma once
// Closed-form overlap tests used by the trigger pass (no Bullet narrowphase involved).
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace eng::physics {

struct Obb {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  ///< columns: the box's local x, y and z in world space
    glm::vec3 half{0.5f};
};

inline bool aabbOverlap(glm::vec3 amin, glm::vec3 amax, glm::vec3 bmin, glm::vec3 bmax) {
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
           amin.z <= bmax.z && amax.z >= bmin.z;
}

/// Separating-axis test of two oriented boxes (touching counts as overlapping).
bool obbOverlap(const Obb& a, const Obb& b);
bool sphereObbOverlap(glm::vec3 center, float radius, const Obb& box);
inline bool sphereSphereOverlap(glm::vec3 a, float ra, glm::vec3 b, float rb) {
    glm::vec3 d = a - b;
    float r = ra + rb;
    return d.x * d.x + d.y * d.y + d.z * d.z <= r * r;
}

/// True when the segment p0→p1 crosses the box (in the box's frame) strictly between its ends:
/// outside at both ends, inside somewhere between. Used for bodies that pass through a volume
/// within one step.
bool segmentCrossesBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 half);

} // namespace eng::physics
