// World: ray casts, one at a time or batched over a small region.
#include "engine/physics/world_records.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace eng::physics {

namespace {

// Ray against a box centred on its pose: slab test in the box's frame. Exact at any size, unlike
// Bullet's convex casts, which drift by centimetres on the large boxes roads are made of.
bool rayBox(const btTransform& pose, const glm::vec3& half, const btVector3& from, const btVector3& dir,
            float maxT, float& t, btVector3& normal) {
    // The pose is a rotation plus an offset, so lengths survive the move into the box's frame and
    // t stays a world distance along `dir`.
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * dir;
    // [t0, t1] is the stretch of ray inside the slabs handled so far. Each axis can only shrink
    // it, and the box is missed once it is empty.
    float t0 = 0.0f, t1 = maxT;
    int axis = -1;
    float sign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by d[i] would blow
        // up. It either lies between them, so the axis sets no limit, or misses.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float a = (-half[i] - o[i]) / d[i];
        float b = (half[i] - o[i]) / d[i];
        // A ray travelling towards + enters through the - face, hence -1; the swap handles the
        // other direction. With half 1, o = -5 and d = 1, a is 4, b is 6 and the normal points to
        // -axis.
        float s = -1.0f;
        if (a > b) {
            std::swap(a, b);
            s = 1.0f;
        }
        // The latest entry among the axes is where the ray really enters the box, so that axis
        // gives the normal. The comparison is strict, so a ray starting exactly on a face records
        // no entry there.
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    if (axis < 0) return false;  // starts inside: no surface to hit on the way out
    t = t0;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
    return true;
}

// Solves t² + 2bt + c = 0, which holds only for a unit `dir`. With the centre 10 ahead and r = 2,
// b is -10, c is 96 and disc is 4, so t = 10 - 2 = 8.
bool raySphere(const btVector3& center, float r, const btVector3& from, const btVector3& dir, float maxT, float& t,
               btVector3& normal) {
    const btVector3 m = from - center;
    const float b = m.dot(dir);
    const float c = m.dot(m) - r * r;
    // Outside the sphere and heading away from it.
    if (c > 0.0f && b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f || c <= 0.0f) return false;  // misses, or starts inside
    t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxT) return false;
    normal = (from + dir * t - center).normalized();
    return true;
}

} // namespace

// Tests each candidate's colliders one by one, so a hit names its collider and layers filter
// per collider.
struct World::RayWalk : btBroadphaseRayCallback {
    const World* world = nullptr;
    std::uint32_t mask = 0;
    bool triggers = false;
    const btCollisionObject* skip = nullptr;
    btVector3 from, dir;
    // Distance of the nearest hit so far, starting at the ray's length. It is passed to each shape
    // test as the limit, so farther colliders drop out early.
    float best = 0.0f;
    std::uint32_t collider = 0xFFFFFFFFu;
    btVector3 normal{0, 1, 0};

    void setRay(const btVector3& f, const btVector3& d, float maxT) {
        from = f;
        dir = d;
        best = maxT;
        for (int i = 0; i < 3; ++i) {
            // Bullet's tree walk multiplies by these inverses, so an axis the ray doesn't move
            // along gets a huge finite value in place of a division by zero.
            m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = maxT;
    }

    void testCollider(const ColliderRec& c, const btCollisionObject* obj, const btTransform& pose) {
        // Bit n of the mask admits layer n: a mask of 5 lets layers 0 and 2 through.
        if (!((mask >> c.layer) & 1u)) return;
        float t = 0.0f;
        btVector3 n;
        bool hit = false;
        if (c.desc.type == ShapeType::Box) {
            hit = rayBox(pose, c.boxHalf, from, dir, best, t, n);
        } else if (c.desc.type == ShapeType::Sphere) {
            hit = raySphere(pose.getOrigin(), c.sphereRadius, from, dir, best, t, n);
        } else {
            // Other shapes go through Bullet, on a segment that ends at the nearest hit so far.
            // The fraction it returns is relative to that segment: 0.25 with best = 20 is a
            // distance of 5.
            btCollisionWorld::ClosestRayResultCallback r(from, from + dir * best);
            r.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            a.setOrigin(from);
            b.setOrigin(from + dir * best);
            btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), c.shape.get(), pose, r);
            if (r.hasHit()) {
                hit = true;
                t = r.m_closestHitFraction * best;
                n = r.m_hitNormalWorld;
            }
        }
        // Strict, so of two hits at equal distance the first one tested wins, and a hit exactly at
        // the maximum distance doesn't count.
        if (hit && t < best) {
            best = t;
            collider = c.selfIndex;
            normal = n;
        }
    }

    // The user index tells what the user pointer refers to, so it must be checked before the cast:
    // a trigger object carries its own collider record, a body object carries a body whose solids
    // are tested in turn.
    void visit(const btCollisionObject* obj) {
        if (obj->getUserIndex() == kTriggerTag) {
            if (!triggers) return;
            const auto& c = *static_cast<const ColliderRec*>(obj->getUserPointer());
            testCollider(c, obj, c.worldPose);
        } else if (obj->getUserIndex() == kBodyTag) {
            if (obj == skip || !obj->hasContactResponse()) return;
            const auto& b = *static_cast<const BodyRec*>(obj->getUserPointer());
            const btTransform& pose = b.rb->getWorldTransform();
            for (std::uint32_t si : b.solids) {
                const ColliderRec& c = *world->colliders_[si];
                testCollider(c, obj, pose * c.localBt);
            }
        }
    }

    // Returning true keeps the walk going. Candidates don't come sorted by distance, so the first
    // hit need not be the nearest.
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    std::optional<RayHit> result() const {
        if (collider == 0xFFFFFFFFu) return std::nullopt;
        const ColliderRec& c = *world->colliders_[collider];
        RayHit hit;
        hit.distance = best;
        hit.point = toGlm(from + dir * best);
        hit.normal = glm::normalize(toGlm(normal));
        hit.collider.index = collider;
        hit.collider.gen = c.gen;
        hit.user = c.user;
        return hit;
    }
};

std::optional<RayHit> World::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     std::uint32_t layerMask, bool hitTriggers, BodyId ignore) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    awaitMeshTrees();
    const btVector3 dir = toBt(direction / len);
    // The cap keeps the end point finite even when the caller passes infinity.
    const float maxT = std::min(maxDistance, 1e6f);
    RayWalk walk;
    walk.world = this;
    walk.mask = layerMask;
    walk.triggers = hitTriggers;
    if (const BodyRec* b = body(ignore)) walk.skip = b->rb.get();
    walk.setRay(toBt(origin), dir, maxT);
    in_->broadphase.rayTest(toBt(origin), toBt(origin) + dir * maxT, walk);
    return walk.result();
}

// Collects bodies whose broadphase bounds overlap the box, for many short rays in one region. The
// batch holds raw object pointers, so it must not outlive those bodies, and a ray leaving the box
// can miss bodies out there. Triggers are left out; layers are only checked per collider when a
// ray is cast.
void World::gatherRayCandidates(glm::vec3 min, glm::vec3 max, std::uint32_t layerMask, BodyId ignore,
                                RayBatch& out) const {
    struct Gather : btBroadphaseAabbCallback {
        const btCollisionObject* skip = nullptr;
        std::vector<const void*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == kBodyTag && obj != skip && obj->hasContactResponse()) out->push_back(obj);
            return true;
        }
    } g;
    out.objects.clear();
    out.mask = layerMask;
    out.ignore = ignore;
    // An id that resolves to no body leaves `skip` null, and then nothing is excluded.
    if (const BodyRec* b = body(ignore)) g.skip = b->rb.get();
    g.out = &out.objects;
    in_->broadphase.aabbTest(toBt(min), toBt(max), g);
}

std::optional<RayHit> World::raycast(const RayBatch& batch, glm::vec3 origin, glm::vec3 direction,
                                     float maxDistance) const {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    awaitMeshTrees();
    const btVector3 dir = toBt(direction / len);
    RayWalk walk;
    walk.world = this;
    walk.mask = batch.mask;
    walk.setRay(toBt(origin), dir, std::min(maxDistance, 1e6f));
    // The ignored body was already dropped while gathering, so `skip` stays unset here. Poses are
    // read now, not at gather time, but the candidate list itself is not refreshed.
    for (const void* o : batch.objects) walk.visit(static_cast<const btCollisionObject*>(o));
    return walk.result();
}

} // namespace eng::physics
