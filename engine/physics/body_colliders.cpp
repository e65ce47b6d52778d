// World: the colliders on a body - adding, removing, moving them and the body's compound shape.
#include "engine/physics/world_records.h"

#include <utility>

namespace eng::physics {

// Keeps three things in step: a collider's record, its Bullet shape and the body that carries it.
// A solid has no Bullet object of its own; its index joins the body's solids and rebuildBodyShape
// folds them into one collision shape. A trigger gets its own collision object and broadphase
// proxy, placed from the body's pose. Records are reused through a free list, with a generation
// that makes old ids read as dead. Triangle meshes are listed when made and get their search trees
// later, so code that frees or rescales a mesh must first wait for them.
ColliderId World::addCollider(BodyId bodyId, const ColliderDesc& desc) {
    ColliderId id;
    BodyRec* b = body(bodyId);
    if (!b) return id;
    std::uint32_t index;
    if (!freeColliders_.empty()) {
        index = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        index = std::uint32_t(colliders_.size());
        // Records are held by pointer so they stay put when the vector grows; a trigger's Bullet
        // object keeps the record's address.
        colliders_.push_back(std::make_unique<ColliderRec>());
    }
    ColliderRec& c = *colliders_[index];
    c.live = true;
    c.selfIndex = index;
    c.desc = desc.shape;
    c.local = desc.local;
    c.localBt = toBt(desc.local);
    c.scale = desc.scale;
    c.trigger = desc.trigger;
    // An out-of-range layer falls back to 0, so 32 or -1 both become layer 0.
    c.layer = LayerMatrix::valid(desc.layer) ? desc.layer : 0;
    c.user = desc.user;
    c.bodyIndex = bodyId.index;
    c.childIndex = -1;
    c.boxHalf = glm::vec3(0.0f);
    c.sphereRadius = 0.0f;
    // The flag is true for a solid on a dynamic body; a trigger on that same body passes false.
    c.shape = makeShape(c.desc, c.scale, b->type() == BodyType::Dynamic && !c.trigger, c.meshVertices,
                        c.meshIndices, c.meshInterface, c.boxHalf, c.sphereRadius);
    listMeshTree(c.shape.get());
    id.index = index;
    id.gen = c.gen;
    if (c.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(kTriggerTag);
        c.object->setUserPointer(&c);
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (b->type() == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                                   : btCollisionObject::CF_KINEMATIC_OBJECT));
        b->triggers.push_back(index);
        c.object->setWorldTransform(b->rb->getWorldTransform() * toBt(c.local));
        c.object->forceActivationState(ISLAND_SLEEPING);
        addTriggerProxy(c);
        placeTrigger(c, *b);
    } else {
        b->solids.push_back(index);
        rebuildBodyShape(*b);
    }
    return id;
}

// Waiting also empties the list of unbuilt trees, so no pointer to this mesh's shape is left there
// once it is freed.
void World::removeCollider(ColliderId id, std::vector<TriggerEvent>& exits) {
    ColliderRec* c = collider(id);
    if (!c) return;
    if (c->desc.type == ShapeType::Mesh) awaitMeshTrees(); // its tree may be being built
    dropOverlapsOf(id.index, exits);
    BodyRec& b = *bodies_[c->bodyIndex];
    if (c->trigger) {
        removeTriggerProxy(*c);
        std::erase(b.triggers, id.index);
        c->object.reset();
    } else {
        // The index goes first so that the rebuild leaves this solid out. Its shape must live
        // until then, because the body or its compound still points at it.
        std::erase(b.solids, id.index);
        rebuildBodyShape(b);
    }
    // The shape is freed before the mesh interface and arrays it reads through.
    c->shape.reset();
    c->meshInterface.reset();
    c->meshVertices.clear();
    c->meshIndices.clear();
    c->desc.mesh.reset();
    c->live = false;
    bumpGeneration(c->gen);
    freeColliders_.push_back(id.index);
}

// Takes the body out of the world, chooses its shape and lets setBodyType put it back. With no
// solids it falls back to the empty shape.
void World::rebuildBodyShape(BodyRec& b) {
    touch(b);
    removeFromWorld(b);
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    // A lone solid exactly at the body's origin, unrotated, is used directly; any offset, even
    // 0.001, needs a compound.
    if (b.solids.size() == 1 && colliders_[b.solids[0]]->local.position == glm::vec3(0.0f) &&
        colliders_[b.solids[0]]->local.rotation == glm::quat(1, 0, 0, 0)) {
        colliders_[b.solids[0]]->childIndex = -1;
        shape = colliders_[b.solids[0]]->shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        for (std::uint32_t ci : b.solids) {
            ColliderRec& c = *colliders_[ci];
            // Child indices are handed out afresh: if solids 4, 7, 9 lose 4, then 7 becomes child
            // 0 and 9 child 1.
            c.childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(toBt(c.local), c.shape.get());
        }
        shape = b.compound.get();
    }
    b.rb->setCollisionShape(shape);
    BodyId id;
    id.index = std::uint32_t(b.rb->getUserIndex2());
    id.gen = b.gen;
    setBodyType(id, b.desc.type);  // mass properties follow the new shape; re-adds to the world
}

void World::setColliderLocal(ColliderId id, const Pose& local, glm::vec3 scale) {
    ColliderRec* c = collider(id);
    if (!c) return;
    BodyRec& b = *bodies_[c->bodyIndex];
    const bool rescale = scale != c->scale;
    c->local = local;
    c->localBt = toBt(local);
    if (rescale) {
        if (c->desc.type == ShapeType::Mesh) awaitMeshTrees(); // its arrays may be under a tree being built
        c->scale = scale;
        auto shape = makeShape(c->desc, scale, b.type() == BodyType::Dynamic && !c->trigger, c->meshVertices,
                               c->meshIndices, c->meshInterface, c->boxHalf, c->sphereRadius);
        listMeshTree(shape.get());
        if (c->trigger) {
            c->object->setCollisionShape(shape.get());
            c->shape = std::move(shape);
        } else {
            // The old shape may still sit in the compound; swap only after rebuilding.
            auto old = std::move(c->shape);
            c->shape = std::move(shape);
            rebuildBodyShape(b);
            // The rebuild has already read the new local pose, so nothing is left to move.
            return;
        }
    }
    if (c->trigger) placeTrigger(*c, b);
    else if (b.compound && c->childIndex >= 0) {
        b.compound->updateChildTransform(c->childIndex, toBt(local), true);
        if (b.inWorld) in_->dynamics->updateSingleAabb(b.rb.get());
    } else {
        rebuildBodyShape(b);
    }
}

BodyId World::colliderBody(ColliderId id) const {
    BodyId out;
    if (const ColliderRec* c = collider(id)) {
        out.index = c->bodyIndex;
        out.gen = bodies_[c->bodyIndex]->gen;
    }
    return out;
}
bool World::isTrigger(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c && c->trigger;
}
void* World::colliderUser(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c ? c->user : nullptr;
}
int World::colliderLayer(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c ? c->layer : 0;
}
void World::setColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = collider(id);
    if (!c || !LayerMatrix::valid(layer) || c->layer == layer) return;
    c->layer = layer;
    // Solids have no object here, so for them just the record changes.
    if (c->object) refreshTriggerProxy(*c);
}

void World::colliderBounds(ColliderId id, glm::vec3& mn, glm::vec3& mx) const {
    const ColliderRec* c = collider(id);
    if (!c) {
        mn = mx = glm::vec3(0.0f);
        return;
    }
    const BodyRec& b = *bodies_[c->bodyIndex];
    // A kinematic body is measured at the pose it is heading for, not where Bullet has it now.
    const btTransform bodyPose = b.type() == BodyType::Kinematic ? b.motion->target : b.rb->getWorldTransform();
    btVector3 lo, hi;
    c->shape->getAabb(colliderWorld(bodyPose, toBt(c->local)), lo, hi);
    mn = toGlm(lo);
    mx = toGlm(hi);
}

void World::listMeshTree(btCollisionShape* shape) {
    if (shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
        in_->unbuiltTrees.push_back(static_cast<btBvhTriangleMeshShape*>(shape));
}

void World::buildMeshTreesAside(std::function<void()> then) {
    if (in_->treeJob.pending()) in_->treeJob.join(); // one job at a time
    in_->treesBuilt = false;
    // The job takes the whole list, so meshes made from here on wait in a fresh one. It holds raw
    // shape pointers, which must stay valid until it is joined.
    in_->treeJob.start([trees = std::exchange(in_->unbuiltTrees, {}), then = std::move(then), built = &in_->treesBuilt] {
        for (btBvhTriangleMeshShape* t : trees) t->buildOptimizedBvh();
        // Runs on the job's thread, after the last tree and before the ready flag is set.
        if (then) then();
        *built = true;
    });
}

bool World::meshTreesReady() const { return in_->treesBuilt; }

// Joins the running job, then builds whatever was listed since on the calling thread, so no listed
// mesh is left without its tree.
void World::awaitMeshTrees() const {
    if (in_->treeJob.pending()) in_->treeJob.join();
    for (btBvhTriangleMeshShape* t : in_->unbuiltTrees) t->buildOptimizedBvh();
    in_->unbuiltTrees.clear();
}

} // namespace eng::physics
