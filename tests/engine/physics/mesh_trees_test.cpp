// A triangle mesh's search tree is built on another thread or at its first use; whatever asks
// the world about the mesh meanwhile gets the answer the finished tree gives.
#include "engine/physics/world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace eng::physics;

// A flat square of ground, 40 m a side, at y = 0; many cells, so its tree takes a moment.
std::shared_ptr<MeshData> groundMesh() {
    auto m = std::make_shared<MeshData>();
    constexpr int n = 80;
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i) m->vertices.push_back({-20.0f + 40.0f * i / n, 0.0f, -20.0f + 40.0f * k / n});
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = uint32_t(k * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct Ground {
    World world;
    BodyId body;
    ColliderId collider;
    explicit Ground(bool aside) {
        body = world.createBody(BodyDesc{});
        ColliderDesc d;
        d.shape.type = ShapeType::Mesh;
        d.shape.mesh = groundMesh();
        collider = world.addCollider(body, d);
        if (aside) world.buildMeshTreesAside();
    }
    float depthBelow(float height) {
        auto hit = world.raycast({3, height, 2}, {0, -1, 0}, 100.0f);
        return hit ? hit->distance : -1.0f;
    }
};

TEST(MeshTrees, RaysMeetTheGroundWhetherItsTreeIsBuiltAsideOrAtFirstUse) {
    for (bool aside : {true, false}) {
        Ground g(aside);
        EXPECT_NEAR(g.depthBelow(10.0f), 10.0f, 1e-3f) << (aside ? "aside" : "at first use");
    }
}

TEST(MeshTrees, ChangingTheMeshWhileItsTreeIsBuiltWaitsForIt) {
    Ground scaled(true);
    scaled.world.setColliderLocal(scaled.collider, Pose{}, {1.0f, 1.0f, 1.0f}); // the same: no new shape
    scaled.world.setColliderLocal(scaled.collider, Pose{{0, 2, 0}, {1, 0, 0, 0}}, {2.0f, 1.0f, 2.0f});
    EXPECT_NEAR(scaled.depthBelow(10.0f), 8.0f, 1e-3f);

    Ground removed(true);
    std::vector<TriggerEvent> exits;
    removed.world.removeCollider(removed.collider, exits);
    EXPECT_LT(removed.depthBelow(10.0f), 0.0f);

    Ground dropped(true); // the world goes while the tree is built: no tree outlives its shape
}

TEST(MeshTrees, ABodyFallsOntoGroundWhoseTreeWasBuiltAside) {
    Ground g(true);
    BodyDesc crate;
    crate.type = BodyType::Dynamic;
    crate.pose.position = {0, 2, 0};
    const BodyId box = g.world.createBody(crate);
    g.world.addCollider(box, ColliderDesc{});
    for (int i = 0; i < 120; ++i) g.world.step(1.0f / 60.0f);
    EXPECT_NEAR(g.world.bodyPose(box).position.y, 0.5f, 0.05f);
}

// A level's briefing does its world's first-step work ahead (pairs, their algorithms and first
// contacts, the staging tree): what the steps after it compute is the same to the bit.
TEST(MeshTrees, PreparedFirstStepsComputeWhatUnpreparedOnesDo) {
    Ground plain(true), prepared(true);
    std::vector<BodyId> crates[2];
    for (int w = 0; w < 2; ++w) {
        World& world = (w ? prepared : plain).world;
        for (int i = 0; i < 6; ++i) {
            BodyDesc crate;
            crate.type = BodyType::Dynamic;
            // Resting on the ground, stacked on another, and falling onto it.
            crate.pose.position = {float(i % 3) * 0.4f - 0.4f, 0.5f + float(i / 3) * 1.2f, float(i % 2) * 0.3f};
            crates[w].push_back(world.createBody(crate));
            world.addCollider(crates[w].back(), ColliderDesc{});
        }
    }
    // The trees are built meanwhile, on their own thread.
    for (int i = 0; i < 20000 && !prepared.world.prepareSteps(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(prepared.world.prepareSteps());
    for (int i = 0; i < 90; ++i) {
        plain.world.step(1.0f / 60.0f);
        prepared.world.step(1.0f / 60.0f);
    }
    for (std::size_t i = 0; i < crates[0].size(); ++i) {
        const Pose a = plain.world.bodyPose(crates[0][i]), b = prepared.world.bodyPose(crates[1][i]);
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.rotation, b.rotation) << i;
    }
}

} // namespace
