/*
 * Turns a few dimensions into flat-faced meshes. Boxes go through face(), which works out a quad's
 * corners from its normal and up vector; rails() strings such boxes along a polyline, and the
 * round shapes step around +y in equal angles, with cylinders and cones both built as frustums.
 * Corner order matters throughout: for the first three corners a, b, c of a face, (b - a) x (c -
 * a) points out of the solid, or up for the plane.
 */
#include "engine/render/mesh_builders.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace eng::meshes {
namespace {
constexpr float kPi = 3.14159265358979f;

// One flat quad facing `n`, seen upright with `up` pointing up. Winding follows Mesh::addQuad.
void face(Mesh& m, glm::vec3 c, glm::vec3 n, glm::vec3 up, float halfW, float halfH, Color color) {
    // n and up must be unit length and perpendicular, or halfW and halfH no longer measure the
    // quad. With n = +z and up = +y, right is -x, so the corners run (+x, -y), (+x, +y), (-x, +y),
    // (-x, -y).
    glm::vec3 right = glm::cross(n, up);
    glm::vec3 u = right * halfW, v = up * halfH;
    m.addQuad(c - u - v, c - u + v, c + u + v, c + u - v, color);
}

// Angle 0 is +z and a quarter turn is +x.
glm::vec3 ring(float radius, float angle, float y) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }
} // namespace

// The columns of axes must be orthonormal, since they serve directly as face normals. A face's
// half width lies along cross(normal, up): for the right face that is the forward axis, hence h.z.
void addBox(Mesh& m, glm::vec3 c, const glm::mat3& axes, glm::vec3 size, Color color, unsigned faces) {
    const glm::vec3 r = axes[0], u = axes[1], f = axes[2];
    const glm::vec3 h = size * 0.5f;
    if (faces & kBoxFront) face(m, c + f * h.z, f, u, h.x, h.y, color); // +z
    if (faces & kBoxBack) face(m, c - f * h.z, -f, u, h.x, h.y, color);
    if (faces & kBoxRight) face(m, c + r * h.x, r, u, h.z, h.y, color);
    if (faces & kBoxLeft) face(m, c - r * h.x, -r, u, h.z, h.y, color);
    if (faces & kBoxTop) face(m, c + u * h.y, u, f, h.x, h.z, color);
    if (faces & kBoxBottom) face(m, c - u * h.y, -u, -f, h.x, h.z, color);
}

std::shared_ptr<Mesh> box(glm::vec3 size, Color color) {
    auto m = std::make_shared<Mesh>("Box");
    addBox(*m, {0, 0, 0}, glm::mat3(1.0f), size, color);
    return m;
}

std::shared_ptr<Mesh> frustum(float r0, float r1, float height, int segments, Color color) {
    auto m = std::make_shared<Mesh>(r1 <= 0 ? "Cone" : "Cylinder");
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    const glm::vec3 top{0, y1, 0}, bottom{0, y0, 0};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        glm::vec3 b0 = ring(r0, a0, y0), b1 = ring(r0, a1, y0);
        // A top radius of zero or less means an apex: the side becomes one triangle and the top
        // cap is left out.
        if (r1 > 0) {
            glm::vec3 t0 = ring(r1, a0, y1), t1 = ring(r1, a1, y1);
            m->addQuad(b1, t1, t0, b0, color);
            m->addTriangle(top, t0, t1, color, {0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f});
        } else {
            m->addTriangle(b1, top, b0, color, {1, 0}, {0.5f, 1}, {0, 0});
        }
        m->addTriangle(bottom, b1, b0, color, {0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1});
    }
    return m;
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments, Color color) {
    return frustum(radius, radius, height, segments, color);
}

std::shared_ptr<Mesh> cone(float radius, float height, int segments, Color color) {
    return frustum(radius, 0.0f, height, segments, color);
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings, Color color) {
    auto m = std::make_shared<Mesh>("Sphere");
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto point = [&](int seg, int rng) {
        float lat = kPi * rng / rings; // 0 at the top pole
        float lon = 2 * kPi * seg / segments;
        return glm::vec3(radius * std::sin(lat) * std::sin(lon), radius * std::cos(lat),
                         radius * std::sin(lat) * std::cos(lon));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Left is the larger longitude, which keeps the winding outward. In the first row tl
            // and tr are both the pole, in the last bl and br are, so 12 segments and 8 rings give
            // 24 triangles and 72 quads.
            glm::vec3 tl = point(s + 1, r), tr = point(s, r), bl = point(s + 1, r + 1), br = point(s, r + 1);
            if (r == 0) {
                m->addTriangle(bl, tl, br, color);
            } else if (r == rings - 1) {
                m->addTriangle(bl, tl, tr, color);
            } else {
                m->addQuad(bl, tl, tr, br, color);
            }
        }
    }
    return m;
}

std::shared_ptr<Mesh> plane(float width, float depth, int cellsX, int cellsZ, Color color) {
    auto m = std::make_shared<Mesh>("Plane");
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    const float cw = width / cellsX, cd = depth / cellsZ;
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            float x0 = -width * 0.5f + x * cw, z0 = -depth * 0.5f + z * cd;
            glm::vec3 a{x0, 0, z0}, b{x0, 0, z0 + cd}, c{x0 + cw, 0, z0 + cd}, d{x0 + cw, 0, z0};
            uint32_t i = static_cast<uint32_t>(m->positions.size());
            // UVs come from the position in the whole plane, not the cell: with width 10 and two
            // cells, x = -5, 0 and 5 give u = 0, 0.5 and 1.
            for (glm::vec3 p : {a, b, c, d})
                m->addVertex(p, {0, 1, 0}, {p.x / width + 0.5f, p.z / depth + 0.5f}, color);
            m->indices.insert(m->indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        }
    }
    return m;
}

std::shared_ptr<Mesh> rails(const std::vector<glm::vec3>& path, const RailsOptions& o) {
    auto m = std::make_shared<Mesh>("Rails");
    if (path.size() < 2) return m;
    const glm::vec3 up{0, 1, 0};
    // Both heights are box centres above the path. The defaults give 0.08 + 0.06 = 0.14 for
    // sleepers and 0.14 + 0.06 + 0.08 = 0.28 for rails, so the rails stand on the sleepers.
    const float sleeperY = (o.ballastWidth > 0 ? o.ballastHeight : 0.0f) + o.sleeperHeight * 0.5f;
    const float railY = sleeperY + o.sleeperHeight * 0.5f + o.railHeight * 0.5f;
    float carried = o.sleeperSpacing * 0.5f; // distance to the next sleeper
    // Track lies on the ground and its pieces overlap at the joints: no bottoms, and ends only
    // where the track ends.
    size_t first = path.size(), last = 0;
    // The ends are looked for among segments long enough to be built, so a repeated point at
    // either end of the path does not lose the closing face.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (glm::length(path[i + 1] - path[i]) >= 1e-5f) first = std::min(first, i), last = i;
    const unsigned sides = kBoxRight | kBoxLeft | kBoxTop;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        glm::vec3 a = path[i], b = path[i + 1];
        glm::vec3 d = b - a;
        float len = glm::length(d);
        if (len < 1e-5f) continue;
        glm::vec3 fwd = d / len;
        glm::vec3 right = glm::cross(up, fwd);
        // A vertical segment is parallel to up and has no sideways direction of its own, so +x
        // stands in.
        if (glm::length(right) < 1e-5f) right = {1, 0, 0};
        right = glm::normalize(right);
        glm::vec3 localUp = glm::cross(fwd, right);
        glm::mat3 axes(right, localUp, fwd);
        glm::vec3 mid = (a + b) * 0.5f;
        const unsigned run = sides | (i == first ? kBoxBack : 0u) | (i == last ? kBoxFront : 0u);
        // Rails run a little past each joint so bends show no gaps.
        const float railLen = len + o.railWidth;
        for (float side : {-0.5f, 0.5f})
            addBox(*m, mid + right * (side * o.gauge) + localUp * railY, axes,
                   {o.railWidth, o.railHeight, railLen}, o.railColor, run);
        if (o.ballastWidth > 0)
            addBox(*m, mid + localUp * (o.ballastHeight * 0.5f), axes, {o.ballastWidth, o.ballastHeight, len + 0.05f},
                   o.ballastColor, run);
        // carried is measured from a, and the remainder moves on to the next segment so spacing
        // stays even across joints. Spacing 0.65 on a first segment of length 1 puts sleepers at
        // 0.325 and 0.975 and leaves 0.625. A spacing of zero or less would never end the loop, so
        // it gives no sleepers.
        while (o.sleeperSpacing > 0 && carried <= len) {
            glm::vec3 at = a + fwd * carried;
            addBox(*m, at + localUp * sleeperY, axes, {o.sleeperLength, o.sleeperHeight, o.sleeperWidth},
                   o.sleeperColor, kAllBoxFaces & ~kBoxBottom);
            carried += o.sleeperSpacing;
        }
        carried -= len;
    }
    return m;
}

std::shared_ptr<Mesh> rails(float length, const RailsOptions& o) {
    return rails(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, length}}, o);
}

} // namespace eng::meshes
