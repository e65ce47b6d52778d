// World: Bullet shapes made from shape descriptions, scaled.
#include "engine/physics/world_records.h"

#include <algorithm>

namespace eng::physics {

// Turns a shape description and a world scale into one Bullet collision shape. Box and sphere
// sizes also go out through `boxHalf` and `sphereRadius`, where the trigger pass reads them for
// its closed-form tests. Sizes are floored at a millimetre, so zero scale still gives a usable
// shape. A triangle mesh fills `verts`, `idx` and `iface`, which the shape points into: the caller
// must keep them unchanged for as long as the shape lives.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, glm::vec3 scale, bool dynamic,
                                            std::vector<float>& verts, std::vector<int>& idx,
                                            std::unique_ptr<btTriangleIndexVertexArray>& iface,
                                            glm::vec3& boxHalf, float& sphereRadius) {
    const glm::vec3 s = absScale(scale);
    switch (d.type) {
    case ShapeType::Box: {
        boxHalf = glm::max(d.halfExtents * s, glm::vec3(1e-3f));
        auto box = std::make_unique<btBoxShape>(toBt(boxHalf));
        // Thin boxes (roads, walls) need a margin below their half size.
        const float minHalf = std::min({boxHalf.x, boxHalf.y, boxHalf.z});
        if (minHalf < 0.08f) box->setMargin(std::max(0.001f, minHalf * 0.5f));
        return box;
    }
    case ShapeType::Sphere:
        sphereRadius = std::max(1e-3f, d.radius * std::max({s.x, s.y, s.z}));
        return std::make_unique<btSphereShape>(sphereRadius);
    case ShapeType::Capsule: {
        const int axis = std::clamp(d.axis, 0, 2);
        const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float r = std::max(1e-3f, d.radius * radial);
        // Bullet wants the length between the cap centres: height 2 and radius 0.5 give 1.
        // Sideways scale 2 makes the radius 1 and leaves 0, a ball.
        const float h = std::max(0.0f, d.height * s[axis] - 2.0f * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeType::Mesh: {
        if (!d.mesh || d.mesh->vertices.empty()) {
            boxHalf = glm::vec3(1e-3f);
            return std::make_unique<btBoxShape>(btVector3(1e-3f, 1e-3f, 1e-3f));
        }
        if (d.convex || dynamic || d.mesh->indices.size() < 3) {
            auto hull = std::make_unique<btConvexHullShape>();
            // Vertices take the signed scale, so a negative one mirrors the mesh. `false` puts off
            // the bounding box until all points are in.
            for (const glm::vec3& v : d.mesh->vertices) hull->addPoint(toBt(v * scale), false);
            hull->recalcLocalAabb();
            return hull;
        }
        verts.clear();
        verts.reserve(d.mesh->vertices.size() * 3);
        for (const glm::vec3& v : d.mesh->vertices) {
            const glm::vec3 w = v * scale;
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        idx.clear();
        // Drops a trailing incomplete triangle: 7 indices become 6.
        const std::size_t n = d.mesh->indices.size() / 3 * 3;
        const int vcount = int(d.mesh->vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int v = int(d.mesh->indices[i]);
            idx.push_back((v >= 0 && v < vcount) ? v : 0);  // a bad index must not read out of bounds
        }
        iface = std::make_unique<btTriangleIndexVertexArray>(int(idx.size() / 3), idx.data(), int(3 * sizeof(int)),
                                                             vcount, verts.data(), int(3 * sizeof(float)));
        // The final `false` leaves the search tree unbuilt; it has to exist before the mesh is
        // collided with.
        return std::make_unique<btBvhTriangleMeshShape>(iface.get(), true, false);
    }
    }
    return std::make_unique<btEmptyShape>();
}

} // namespace eng::physics
