#include "content/places/polyline.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace content::places {

Polyline roundCorners(const Polyline& pts, float radius, float step) {
    if (pts.size() < 3 || radius <= 0.0f) return pts;
    Polyline out;
    out.push_back(pts.front());
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const glm::vec3 a = pts[i - 1], b = pts[i], c = pts[i + 1];
        glm::vec3 in = b - a, outDir = c - b;
        in.y = outDir.y = 0.0f;
        const float lin = glm::length(in), lout = glm::length(outDir);
        if (lin < 1e-4f || lout < 1e-4f) continue;
        in /= lin;
        outDir /= lout;
        const float cosTurn = std::clamp(glm::dot(in, outDir), -1.0f, 1.0f);
        const float turn = std::acos(cosTurn); // 0 for straight on
        if (turn < 0.01f) {
            out.push_back(b);
            continue;
        }
        // Tangent length of the arc; at most half of each leg so neighbouring arcs never cross.
        float t = radius * std::tan(turn * 0.5f);
        t = std::min({t, lin * 0.5f, lout * 0.5f});
        const float r = t / std::tan(turn * 0.5f);
        const glm::vec3 p0 = b - in * t, p1 = b + outDir * t;
        const int n = std::max(2, int(std::ceil(r * turn / step)));
        // Quadratic Bezier through the tangent points: close to the arc and exactly tangent at both ends.
        for (int k = 0; k <= n; ++k) {
            const float s = float(k) / float(n);
            glm::vec3 q = (1 - s) * (1 - s) * p0 + 2 * (1 - s) * s * b + s * s * p1;
            q.y = b.y;
            out.push_back(q);
        }
    }
    out.push_back(pts.back());
    return out;
}

float distanceXZ(const Polyline& line, glm::vec3 p, float within) {
    float best = 1e30f;
    const glm::vec2 q(p.x, p.z);
    // A little over `within`, so rounding never skips a segment that measures under it.
    const float reach = within * 1.0001f + 1e-3f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z);
        const glm::vec2 out = glm::max(glm::max(glm::min(a, b) - q, q - glm::max(a, b)), glm::vec2(0.0f));
        if (out.x > reach || out.y > reach || glm::dot(out, out) > reach * reach) continue;
        const glm::vec2 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        const float t = l2 > 0 ? std::clamp(glm::dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    if (line.size() == 1) best = glm::length(q - glm::vec2(line[0].x, line[0].z));
    return best;
}

float length(const Polyline& line) {
    float l = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i) l += glm::distance(line[i], line[i + 1]);
    return l;
}

} // namespace content::places
