// World: trigger volumes - their broadphase proxies and the per-step enter / stay / exit pass.
#include "engine/physics/world_records.h"

#include "engine/physics/overlap.h"

#include <algorithm>

namespace eng::physics {

// Triggers live in the broadphase only, not in Bullet's object list: the per-object loops of
// every step (activation, islands, kinematic state, box updates) never see them.
void World::addTriggerProxy(ColliderRec& c) {
    btVector3 lo, hi;
    // This box is unpadded; placeTrigger widens it afterwards.
    c.shape->getAabb(c.object->getWorldTransform(), lo, hi);
    const bool moving = bodies_[c.bodyIndex]->moving();
    // The mask slot carries the body index: the world installs its own overlap filter, so Bullet's
    // default group and mask test does not run.
    btBroadphaseProxy* proxy = in_->broadphase.createProxy(lo, hi, c.shape->getShapeType(), c.object.get(),
                                                           filterGroup(c.layer, moving), int(c.bodyIndex),
                                                           &in_->dispatcher);
    c.object->setBroadphaseHandle(proxy);
}

void World::removeTriggerProxy(ColliderRec& c) {
    btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    if (!proxy) return;
    // Pairs are cleaned while the proxy still exists, as destroyProxy frees it. Clearing the
    // handle afterwards makes a second call do nothing.
    in_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &in_->dispatcher);
    in_->broadphase.destroyProxy(proxy, &in_->dispatcher);
    c.object->setBroadphaseHandle(nullptr);
}

// A new proxy takes the collider's current layer and its body's moving state, and its pairs are
// filtered afresh. placeTrigger comes last because it needs the new handle.
void World::refreshTriggerProxy(ColliderRec& c) {
    removeTriggerProxy(c);
    addTriggerProxy(c);
    placeTrigger(c, *bodies_[c.bodyIndex]);
}

void World::placeTrigger(ColliderRec& c, const BodyRec& b) {
    if (!c.object) return;
    // Marks the body so that the next overlap pass tests its pairs again instead of reusing the
    // last answer.
    touch(*bodies_[c.bodyIndex]);
    // A kinematic body outside Bullet's world is not carried to its target by the step, so the
    // target is read directly.
    const btTransform bodyPose = b.type() == BodyType::Kinematic && b.motion && !b.inWorld ? b.motion->target
                                                                                         : b.rb->getWorldTransform();
    c.worldPose = colliderWorld(bodyPose, toBt(c.local));
    c.object->setWorldTransform(c.worldPose);
    btVector3 lo, hi;
    c.shape->getAabb(c.worldPose, lo, hi);
    // The record keeps the tight box for the overlap test; only the broadphase gets the padded
    // one. An extent of 0 to 1 is stored as is, but registered as -0.25 to 1.25.
    c.aabbMin = toGlm(lo);
    c.aabbMax = toGlm(hi);
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle()) {
        const btVector3 pad(kTriggerMargin, kTriggerMargin, kTriggerMargin);
        in_->broadphase.setAabb(proxy, lo - pad, hi + pad, &in_->dispatcher);
    }
}

namespace {

// Snapshot of one collider for a single pair test. The shape is borrowed from the collider's
// record.
struct Posed {
    const btCollisionShape* shape;
    btTransform pose;
    btTransform prevPose;
    glm::vec3 aabbMin, aabbMax;
};

} // namespace

// Collects candidates from the broadphase pairs and from sweeps of fast bodies, tests each into
// `scratch_` or `passedThrough_`, then compares the result with `overlaps_` to append events. It
// must run after the simulation step, once `moved` is set and the triggers of moved bodies are
// placed.
void World::findTriggerOverlaps() {
    scratch_.clear();
    passedThrough_.clear();

    // Pose of a collider now and at the start of the step, with its current world box.
    auto posed = [this](const ColliderRec& c) {
        const BodyRec& b = *bodies_[c.bodyIndex];
        Posed p;
        p.shape = c.shape.get();
        // Triggers reuse what placeTrigger stored; solids are placed from their body's pose after
        // the step.
        if (c.trigger) {
            p.pose = c.worldPose;
            p.aabbMin = c.aabbMin;
            p.aabbMax = c.aabbMax;
        } else {
            p.pose = b.rb->getWorldTransform() * c.localBt;
            btVector3 lo, hi;
            c.shape->getAabb(p.pose, lo, hi);
            p.aabbMin = toGlm(lo);
            p.aabbMax = toGlm(hi);
        }
        // `prev` is refreshed only while a body is awake, so it may be stale for one that did not
        // move; the current pose stands in for it.
        p.prevPose = (b.moving() && b.moved) ? b.prev * c.localBt : p.pose;
        return p;
    };

    auto exact = [this](const ColliderRec& a, const Posed& pa, const ColliderRec& b, const Posed& pb) {
        const auto obb = [](const ColliderRec& c, const Posed& p) {
            const btMatrix3x3& m = p.pose.getBasis();
            Obb o;
            o.center = toGlm(p.pose.getOrigin());
            for (int i = 0; i < 3; ++i) o.axes[i] = toGlm(m.getColumn(i));
            o.half = c.boxHalf;
            return o;
        };
        // The half sizes and radii used here already include scale, so the pose's axes can serve
        // as plain directions.
        const ShapeType ta = a.desc.type, tb = b.desc.type;
        if (ta == ShapeType::Box && tb == ShapeType::Box) return obbOverlap(obb(a, pa), obb(b, pb));
        if (ta == ShapeType::Sphere && tb == ShapeType::Box)
            return sphereObbOverlap(toGlm(pa.pose.getOrigin()), a.sphereRadius, obb(b, pb));
        if (ta == ShapeType::Box && tb == ShapeType::Sphere)
            return sphereObbOverlap(toGlm(pb.pose.getOrigin()), b.sphereRadius, obb(a, pa));
        if (ta == ShapeType::Sphere && tb == ShapeType::Sphere)
            return sphereSphereOverlap(toGlm(pa.pose.getOrigin()), a.sphereRadius, toGlm(pb.pose.getOrigin()),
                                       b.sphereRadius);
        // Capsules and meshes: Bullet's closest-point query, without a persistent manifold.
        const btCollisionObject* oa = a.object ? a.object.get() : bodies_[a.bodyIndex]->rb.get();
        const btCollisionObject* ob = b.object ? b.object.get() : bodies_[b.bodyIndex]->rb.get();
        // A solid has no collision object of its own, so its body's stands in, while shape and
        // pose stay the collider's.
        btCollisionObjectWrapper wa(nullptr, pa.shape, oa, pa.pose, -1, -1);
        btCollisionObjectWrapper wb(nullptr, pb.shape, ob, pb.pose, -1, -1);
        btCollisionAlgorithm* algo = in_->dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algo) return true;  // no exact test for this pair (mesh against mesh): boxes decide
        Internals::OverlapResult result(&wa, &wb);
        algo->processCollision(&wa, &wb, in_->dynamics->getDispatchInfo(), &result);
        // The dispatcher supplied this memory, so the algorithm is destroyed by hand and handed
        // back rather than deleted.
        algo->~btCollisionAlgorithm();
        in_->dispatcher.freeCollisionAlgorithm(algo);
        return result.hit;
    };

    // A body with several solid colliders touches a volume once, named by its first collider.
    auto test = [&](std::uint32_t ti, std::uint32_t oi) -> bool {
        // Returns true only for an overlap at the end of the step, which lets callers stop at a
        // body's first touching solid. A pass-through is recorded but returns false.
        const ColliderRec& t = *colliders_[ti];
        const ColliderRec& o = *colliders_[oi];
        if (t.bodyIndex == o.bodyIndex) return false;
        const BodyRec& tb = *bodies_[t.bodyIndex];
        const BodyRec& ob = *bodies_[o.bodyIndex];
        if (!tb.moving() && !ob.moving()) return false;
        // Colliders of one body can have different layers, so the matrix is asked for each
        // collider.
        if (!layers_.collides(t.layer, o.layer)) return false;
        const std::uint32_t named = (!o.trigger && !ob.solids.empty()) ? ob.solids.front() : oi;
        // Two triggers form one pair, named by the lower index.
        std::uint32_t ka = ti, kb = named;
        // Triggers 7 and 3 give (3, 7) whichever is tested first. A solid stays second even with a
        // lower index: trigger 9 and solid 2 give (9, 2).
        if (o.trigger && oi < ti) std::swap(ka, kb);
        // Nothing moved or changed on either side: the answer is the last step's.
        if (!tb.moved && !ob.moved && !tb.touched && !ob.touched) {
            const std::uint64_t key = pairKey(ka, kb);
            if (!std::binary_search(overlaps_.begin(), overlaps_.end(), key)) return false;
            // The key must be carried over, or the comparison below would report an exit for a
            // resting pair.
            scratch_.push_back(key);
            return true;
        }
        const ColliderRec& a = t;
        const ColliderRec& b = o;
        const Posed pa = posed(a), pb = posed(b);
        if (aabbOverlap(pa.aabbMin, pa.aabbMax, pb.aabbMin, pb.aabbMax) && exact(a, pa, b, pb)) {
            scratch_.push_back(pairKey(ka, kb));
            return true;
        }
        // A pair that was only touched has no motion over the step to sweep.
        if (!(tb.moved || ob.moved)) return false;
        // Outside at both ends yet inside between is only possible when the relative motion
        // exceeds both boxes' sizes along some axis: almost never, so test that first.
        {
            const btVector3 da = pa.pose.getOrigin() - pa.prevPose.getOrigin();
            const btVector3 db = pb.pose.getOrigin() - pb.prevPose.getOrigin();
            const glm::vec3 rel = glm::abs(toGlm(db - da));
            // Crossing completely takes more than the two sizes added: for a 1 m volume and a 0.5
            // m ball, 1.2 m of relative motion stops here, 2 m goes on.
            const glm::vec3 reach = (pa.aabbMax - pa.aabbMin) + (pb.aabbMax - pb.aabbMin);
            if (rel.x <= reach.x && rel.y <= reach.y && rel.z <= reach.z) return false;
        }
        // Passed right through within the step? Sweep b's box through a's box (in a's frame).
        const btTransform aNow = pa.pose;
        const btTransform aInv = aNow.inverse();
        const btVector3 bNowCenter = (toBt(pb.aabbMin) + toBt(pb.aabbMax)) * 0.5f;
        // Only the origin's travel counts; the box centre is carried back by it, without b's
        // rotation.
        const btVector3 shift = pb.pose.getOrigin() - pb.prevPose.getOrigin();
        // Start of b relative to a's start pose, carried into a's current frame.
        const btVector3 bPrevCenter = bNowCenter - shift;
        // Each end is expressed in a's frame at that moment, which cancels a's own motion. If a
        // goes from x = 0 to 3 past a still b at 1.5, b runs from 1.5 to -1.5 and crosses.
        const btVector3 startInA = (pa.prevPose.inverse() * bPrevCenter);
        const btVector3 endInA = aInv * bNowCenter;
        glm::vec3 halfA;
        glm::vec3 offset(0.0f);
        if (a.desc.type == ShapeType::Box) {
            halfA = a.boxHalf;
        } else {
            // Non-box triggers sweep against their bounding box, centred on their origin.
            btVector3 lo, hi;
            a.shape->getAabb(btTransform::getIdentity(), lo, hi);
            halfA = toGlm((hi - lo) * 0.5f);
            // Subtracted from both ends below, so that the tested box is centred on zero.
            offset = toGlm((hi + lo) * 0.5f);
        }
        const glm::vec3 bHalfWorld = (pb.aabbMax - pb.aabbMin) * 0.5f;
        const btMatrix3x3 basis = aNow.getBasis();
        glm::vec3 bHalfInA;
        // Projects b's world box onto a's axes. With a turned 45 degrees about y, half sizes of 1
        // become about 1.41 along x and z.
        for (int i = 0; i < 3; ++i) {
            const btVector3 axis = basis.getColumn(i);
            bHalfInA[i] = std::fabs(axis.x()) * bHalfWorld.x + std::fabs(axis.y()) * bHalfWorld.y +
                          std::fabs(axis.z()) * bHalfWorld.z;
        }
        // Growing a's box by b's half sizes reduces the moving box to a moving point, so one
        // segment test is enough.
        if (segmentCrossesBox(toGlm(startInA) - offset, toGlm(endInA) - offset, halfA + bHalfInA))
            passedThrough_.push_back(pairKey(ka, kb));
        return false;
    };

    auto against = [&](const ColliderRec& trig, std::uint32_t ti, const btCollisionObject* other) {
        if (other->getUserIndex() == kTriggerTag) {
            const auto* oc = static_cast<const ColliderRec*>(other->getUserPointer());
            test(ti, oc->selfIndex);
        } else if (other->getUserIndex() == kBodyTag) {
            const BodyRec& ob = *static_cast<const BodyRec*>(other->getUserPointer());
            // All solids of a body share one key, so the first overlap settles it.
            for (std::uint32_t si : ob.solids)
                if (test(ti, si)) break;
        }
        (void)trig;
    };

    for (const auto& [key, cand] : in_->ghost.pairs) {
        (void)key;
        const btCollisionObject* a = cand.a;
        const btCollisionObject* b = cand.b;
        // Puts the trigger first. For two triggers either order works, since the key is ordered
        // later.
        if (a->getUserIndex() != kTriggerTag) std::swap(a, b);
        const auto* trig = static_cast<const ColliderRec*>(a->getUserPointer());
        against(*trig, trig->selfIndex, b);
    }

    // Bodies that moved farther than the trigger padding in one step: ask the broadphase
    // about their whole sweep, or they could jump over a volume unseen.
    const float fast2 = kTriggerMargin * kTriggerMargin;
    for (std::uint32_t index : movingBodies_) {
        const BodyRec& b = *bodies_[index];
        if (!b.moved || b.solids.empty()) continue;
        const btVector3 d = b.rb->getWorldTransform().getOrigin() - b.prev.getOrigin();
        // Squared lengths are compared: 0.3 m gives 0.09, above 0.0625, and is swept.
        if (d.length2() <= fast2) continue;
        btVector3 lo, hi, plo, phi;
        b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
        b.rb->getCollisionShape()->getAabb(b.prev, plo, phi);
        // The union of the boxes at both ends of the step covers the straight path between them.
        lo.setMin(plo);
        hi.setMax(phi);
        Internals::SweptQuery& q = in_->swept;
        q.found.clear();
        in_->broadphase.aabbTest(lo, hi, q);
        for (const btCollisionObject* obj : q.found) {
            const auto* trig = static_cast<const ColliderRec*>(obj->getUserPointer());
            const std::uint32_t ti = trig->selfIndex;
            for (std::uint32_t si : b.solids)
                if (test(ti, si)) break;
        }
    }

    // Both passes can find the same pair. The merge and the binary searches below need sorted keys
    // without duplicates.
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    std::sort(passedThrough_.begin(), passedThrough_.end());
    passedThrough_.erase(std::unique(passedThrough_.begin(), passedThrough_.end()), passedThrough_.end());

    // Diff the sorted sets: new → enter, both → stay, old only → exit.
    std::size_t i = 0, j = 0;
    // With old keys {3, 5} and new keys {5, 8}, 3 exits, 5 stays and 8 enters.
    while (i < scratch_.size() || j < overlaps_.size()) {
        if (j == overlaps_.size() || (i < scratch_.size() && scratch_[i] < overlaps_[j])) {
            enters_.push_back(makeEvent(scratch_[i++]));
        } else if (i == scratch_.size() || overlaps_[j] < scratch_[i]) {
            exits_.push_back(makeEvent(overlaps_[j++]));
        } else {
            stays_.push_back(makeEvent(scratch_[i]));
            ++i;
            ++j;
        }
    }
    for (std::uint64_t key : passedThrough_) {
        // Another solid of the same body may overlap now, or the pair may have overlapped before.
        // The comparison above has then reported it, and a second enter and exit would be wrong.
        if (std::binary_search(scratch_.begin(), scratch_.end(), key) ||
            std::binary_search(overlaps_.begin(), overlaps_.end(), key))
            continue;
        enters_.push_back(makeEvent(key));
        exits_.push_back(makeEvent(key));
    }
    // Done only after the last search of the old set. Swapping keeps both buffers' capacity for
    // the next step.
    overlaps_.swap(scratch_);
    // The flags are cleared last because the tests above read them.
    for (std::uint32_t index : touched_) bodies_[index]->touched = false;
    touched_.clear();
}

// Splits the key into its two collider indices, high half first, and adds generations and user
// pointers from the records. Both records must therefore still be in place when this is called.
TriggerEvent World::makeEvent(std::uint64_t key) const {
    const std::uint32_t ti = std::uint32_t(key >> 32), oi = std::uint32_t(key & 0xFFFFFFFFu);
    const ColliderRec& t = *colliders_[ti];
    const ColliderRec& o = *colliders_[oi];
    TriggerEvent e;
    e.trigger.index = ti;
    e.trigger.gen = t.gen;
    e.other.index = oi;
    e.other.gen = o.gen;
    e.triggerUser = t.user;
    e.otherUser = o.user;
    return e;
}

// Looks at both halves of each key, since a trigger can also be the second of a pair. Each exit is
// built before its key is erased, and remove_if keeps the remaining order, so `overlaps_` stays
// sorted for the next pass.
void World::dropOverlapsOf(std::uint32_t colliderIndex, std::vector<TriggerEvent>& out) {
    auto it = std::remove_if(overlaps_.begin(), overlaps_.end(), [&](std::uint64_t key) {
        const bool hit = std::uint32_t(key >> 32) == colliderIndex || std::uint32_t(key & 0xFFFFFFFFu) == colliderIndex;
        if (hit) out.push_back(makeEvent(key));
        return hit;
    });
    overlaps_.erase(it, overlaps_.end());
}

} // namespace eng::physics
