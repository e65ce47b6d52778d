/*
 * Decides whether two volumes touch by working in a box's own frame, where the box is just a range
 * of plus or minus half per axis. The box pair test looks for an axis on which the projections
 * leave a gap, the sphere test measures the distance to the nearest box point, and the segment
 * test intersects one parameter range per axis. The functions keep no state, and they rely on the
 * axes of an Obb being unit length and perpendicular.
 */
#include "engine/physics/overlap.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace eng::physics {

bool obbOverlap(const Obb& a, const Obb& b) {
    const glm::mat3& ra = a.axes;
    const glm::mat3& rb = b.axes;
    // r[i][j] = dot(a axis i, b axis j), expressed in a's frame.
    float r[3][3];
    float absR[3][3];
    // Parallel edges make the cross-product axes below shrink to almost zero length, where
    // rounding alone could report a gap. This margin widens the radii slightly so such axes cannot
    // separate the boxes.
    constexpr float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::fabs(r[i][j]) + eps;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};
    const float* ea = &a.half.x;
    const float* eb = &b.half.x;

    for (int i = 0; i < 3; ++i) {
        float rA = ea[i];
        float rB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > rA + rB) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float rA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float rB = eb[j];
        float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > rA + rB) return false;
    }
    // The last nine axes are a's axis i crossed with b's axis j, needed for boxes that meet edge
    // to edge. They are left unnormalised, which scales both sides of the comparison equally.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float rA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(proj) > rA + rB) return false;
        }
    }
    return true;
}

bool sphereObbOverlap(glm::vec3 center, float radius, const Obb& box) {
    const glm::vec3 local = glm::transpose(box.axes) * (center - box.center);
    // A centre inside the box clamps to itself, so d is zero and the test passes for every radius.
    const glm::vec3 closest = glm::clamp(local, -box.half, box.half);
    const glm::vec3 d = local - closest;
    return glm::dot(d, d) <= radius * radius;
}

bool segmentCrossesBox(glm::vec3 p0, glm::vec3 p1, glm::vec3 half) {
    float tEnter = -1e30f, tExit = 1e30f;
    const glm::vec3 dir = p1 - p0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-9f) {
            if (p0[i] < -half[i] || p0[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - p0[i]) / dir[i];
        float t1 = (half[i] - p0[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // With half 1 on x, going from -2 to 2 gives 0.25 and 0.75, a crossing. Going from 0 to 2
    // gives -0.5 and 0.5, which fails because it starts inside.
    return tEnter > 0.0f && tExit < 1.0f;
}

} // namespace eng::physics
