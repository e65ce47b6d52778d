// Physics ids follow the engine's handle rule: an empty id names nothing, and an id whose body
// or collider is gone stays dead even when its slot is reused.
#include "engine/physics/world.h"

#include <gtest/gtest.h>

namespace {

using namespace eng::physics;

TEST(PhysicsIds, EmptyAndStaleIdsNameNothing) {
    World w;
    BodyDesc dynamic;
    dynamic.type = BodyType::Dynamic;
    EXPECT_FALSE(BodyId{}.valid());
    EXPECT_FALSE(ColliderId{});

    const BodyId first = w.createBody(dynamic); // takes slot 0, which an empty id also points at
    ColliderDesc box;
    const ColliderId firstBox = w.addCollider(first, box);
    ASSERT_TRUE(first && firstBox);
    EXPECT_FALSE(w.alive(BodyId{}));
    EXPECT_FALSE(w.alive(ColliderId{}));
    std::vector<TriggerEvent> exits;
    w.destroyBody(BodyId{}, exits);
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(w.alive(first));

    w.destroyBody(first, exits);
    const BodyId second = w.createBody(dynamic);
    const ColliderId secondBox = w.addCollider(second, box);
    EXPECT_EQ(second.index, first.index); // the slot is reused ...
    EXPECT_FALSE(w.alive(first));         // ... but the old id does not name the new body
    EXPECT_FALSE(w.alive(firstBox));
    EXPECT_TRUE(w.alive(second) && w.alive(secondBox));
    EXPECT_EQ(w.colliderBody(firstBox), BodyId{});
    EXPECT_EQ(w.colliderBody(secondBox), second);
}

} // namespace
