// Rigid bodies, the fixed step and time scale, and the collision layer matrix.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds small scenes in code, runs the engine for some simulated seconds and reads transforms and
// rigidbodies back to see where things came to rest. The World fixture owns the engine; load
// registers and loads one scene, and find looks in the active scene, so load has to come first.
// The expected heights follow from floorAt and crate: a one metre crate at rest on a floor has its
// centre half a metre above the floor's top. The plain LayerMatrix tests create an Engine of their
// own before they call Physics.
constexpr float kStep = 0.02f;

// y is the height of the top surface, not of the centre: the box is 1 m thick, so y = 2 puts the
// object at 1.5 and the box from 1 to 2. With no Rigidbody it stays where it is.
eng::Object* floorAt(eng::Scene& s, const char* name, float y, int layer = 0) {
    eng::Object* o = s.createObject(name);
    o->layer = layer;
    o->transform.setPosition({0, y - 0.5f, 0});
    o->addComponent<eng::BoxCollider>(glm::vec3(40, 1, 40));
    return o;
}

// pos is the centre of a 1 m cube, so y = 0.5 stands it exactly on a floor at 0. The object is
// returned so a scene builder can change its body before the first step.
eng::Object* crate(eng::Scene& s, glm::vec3 pos, int layer = 0) {
    eng::Object* o = s.createObject("Crate");
    o->layer = layer;
    o->transform.setPosition(pos);
    o->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
    o->addComponent<eng::Rigidbody>()->mass = 20.0f;
    return o;
}

struct World : ::testing::Test {
    eng::Engine engine;
    void load(std::function<void(eng::Scene&)> build) {
        engine.sceneManager().registerScene("S", 0, std::move(build));
        ASSERT_TRUE(engine.loadSceneNow("S"));
    }
    eng::Object* find(const char* path) { return eng::activeScene()->find(path); }
};

TEST_F(World, CrateFallsAndRestsOnTheFloor) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        crate(s, {0, 5, 0});
    });
    engine.run(0.5, kStep);
    const float midway = find("Crate")->transform.position().y;
    // With gravity near 9.8 m/s², half a second of fall is about 1.2 m, from 5 to about 3.8: below
    // 4 but well clear of the floor.
    EXPECT_LT(midway, 4.0f);  // the transform follows the falling body
    EXPECT_GT(midway, 0.5f);
    engine.run(3.0, kStep);
    EXPECT_NEAR(find("Crate")->transform.position().y, 0.5f, 0.05f);
    // The 4.5 m fall takes about one second, so the body has had more than two seconds at rest in
    // which to fall asleep.
    EXPECT_TRUE(find("Crate")->getComponent<eng::Rigidbody>()->isSleeping());
}

TEST_F(World, TimeScaleZeroFreezesEverything) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        crate(s, {0, 5, 0});
    });
    // The crate is already moving when time stops, so the freeze has to hold a body that has
    // speed.
    engine.run(0.2, kStep);
    const glm::vec3 before = find("Crate")->transform.position();
    eng::Time::setTimeScale(0.0f);
    engine.run(1.0, kStep);
    // Compared exactly, not within a tolerance: even one tiny step during the frozen second would
    // show.
    EXPECT_EQ(find("Crate")->transform.position(), before);
    eng::Time::setTimeScale(1.0f);
    engine.run(0.2, kStep);
    EXPECT_LT(find("Crate")->transform.position().y, before.y);
}

TEST_F(World, KinematicBodyFollowsItsTransformAndPushesCrates) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        eng::Object* pusher = s.createObject("Pusher");
        pusher->transform.setPosition({0, 1, -3});
        pusher->addComponent<eng::BoxCollider>(glm::vec3(4, 2, 1));
        pusher->addComponent<eng::Rigidbody>()->isKinematic = true;
        crate(s, {0, 0.5f, 0});
    });
    engine.run(0.5, kStep);
    eng::Object* pusher = find("Pusher");
    for (int i = 0; i < 100; ++i) {
        // 0.05 m per frame of 0.02 s is 2.5 m/s. The pusher's front face starts at z = -2.5 and
        // the crate's back face is at -0.5, so they meet after about 40 of the 100 frames.
        pusher->transform.setPosition(pusher->transform.position() + glm::vec3(0, 0, 0.05f));
        engine.frame(kStep);
    }
    // Read from the body, not the transform: 100 moves of 0.05 m from z = -3 must have reached the
    // physics side as z = 2.
    EXPECT_NEAR(pusher->getComponent<eng::Rigidbody>()->position().z, 2.0f, 1e-3f);
    EXPECT_GT(find("Crate")->transform.position().z, 2.0f);  // pushed ahead, not passed through
}

TEST_F(World, MakingABodyNonKinematicLetsItFall) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        // Set while the scene is built, before any step, so gravity never gets to act on the
        // crate.
        crate(s, {0, 3, 0})->getComponent<eng::Rigidbody>()->isKinematic = true;
    });
    engine.run(1.0, kStep);
    EXPECT_FLOAT_EQ(find("Crate")->transform.position().y, 3.0f);
    find("Crate")->getComponent<eng::Rigidbody>()->isKinematic = false;
    engine.run(2.0, kStep);
    EXPECT_NEAR(find("Crate")->transform.position().y, 0.5f, 0.05f);
}

TEST_F(World, ChildCollidersMoveWithTheirBody) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        eng::Object* cart = s.createObject("Cart");
        cart->transform.setPosition({0, 3, 0});
        // The cart has no collider of its own. Only the deck's box can hold it up, so it would
        // drop through the floor if the child's shape were not part of the body.
        cart->addComponent<eng::Rigidbody>()->mass = 50.0f;
        eng::Object* deck = s.createObject("Deck", cart);
        deck->transform.setLocalPosition({0, -0.25f, 0});
        deck->addComponent<eng::BoxCollider>(glm::vec3(2, 0.5f, 2));
    });
    engine.run(3.0, kStep);
    // The body rests on its child's box: pivot 0.25 above the deck centre, deck bottom on y = 0.
    EXPECT_NEAR(find("Cart")->transform.position().y, 0.5f, 0.05f);
    glm::vec3 mn, mx;
    find("Cart/Deck")->getComponent<eng::BoxCollider>()->bounds(mn, mx);
    EXPECT_NEAR(mn.y, 0.0f, 0.05f);
}

TEST_F(World, ChangingWorldGravityLeavesFloatingBodiesFloating) {
    load([](eng::Scene& s) {
        eng::Object* f = s.createObject("Floater");
        f->transform.setPosition({0, 10, 0});
        f->addComponent<eng::BoxCollider>();
        f->addComponent<eng::Rigidbody>()->useGravity = false;
        crate(s, {5, 10, 0});
    });
    engine.run(0.2, kStep);
    eng::Physics::setGravity({0, -20.0f, 0});
    engine.run(1.0, kStep);
    EXPECT_FLOAT_EQ(find("Floater")->transform.position().y, 10.0f);
    // Even over the whole 1.2 s, gravity near 9.8 would give only about 7 m, so passing 9 m needs
    // the new value to act on a body already in the world.
    EXPECT_LT(find("Crate")->transform.position().y, 10.0f - 9.0f);  // falls at the new 20 m/s²
    // Switched back on, it picks up the world's current gravity.
    find("Floater")->getComponent<eng::Rigidbody>()->useGravity = true;
    engine.run(0.5, kStep);
    // Half a second at 20 m/s² is about 2.5 m; at the old gravity it would be about 1.2 m and miss
    // this bound.
    EXPECT_LT(find("Floater")->transform.position().y, 10.0f - 2.0f);
}

TEST_F(World, RaycastHitsSolidsAndSkipsTriggersUnlessAsked) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f);
        eng::Object* v = s.createObject("Volume");
        v->transform.setPosition({0, 2, 0});
        // The trigger box spans y = 1 to 3, squarely between the ray's start and the floor, so the
        // first ray has to pass through it.
        v->addComponent<eng::BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
    });
    auto hit = eng::Physics::raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object()->name, "Floor");
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
    auto trig = eng::Physics::raycast({0, 10, 0}, {0, -1, 0}, 100.0f, 0xFFFFFFFFu, true);
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->collider->object()->name, "Volume");
}

TEST_F(World, MeshGroundCarriesCratesAndAnswersRays) {
    load([](eng::Scene& s) {
        auto mesh = std::make_shared<eng::physics::MeshData>();
        mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
        // Both triangles are wound so that their normals point up, towards the crate and the ray.
        mesh->indices = {0, 2, 1, 0, 3, 2};
        eng::Object* g = s.createObject("Terrain");
        g->addComponent<eng::MeshCollider>()->mesh = mesh;
        crate(s, {0, 3, 0});
    });
    engine.run(3.0, kStep);
    EXPECT_NEAR(find("Crate")->transform.position().y, 0.5f, 0.06f);
    // Cast at x = z = 5, clear of the crate at the origin, so the ground is the first thing hit.
    auto hit = eng::Physics::raycast({5, 10, 5}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object()->name, "Terrain");
    EXPECT_NEAR(hit->distance, 10.0f, 1e-3f);
}

// The triangle mesh is built with the scene: a level waiting behind its briefing (time stopped)
// must not leave it to the first step after START.
TEST_F(World, CollidersAreBuiltWithTheScene) {
    // Stopped before the scene loads, so no moment of scaled time passes in which a step could
    // build the colliders instead.
    eng::Time::setTimeScale(0.0f);
    load([](eng::Scene& s) {
        auto mesh = std::make_shared<eng::physics::MeshData>();
        mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        s.createObject("Terrain")->addComponent<eng::MeshCollider>()->mesh = mesh;
        crate(s, {0, 3, 0});
    });
    engine.run(0.5, kStep);
    EXPECT_TRUE(find("Terrain")->getComponent<eng::MeshCollider>()->inWorld());
    EXPECT_TRUE(find("Crate")->getComponent<eng::BoxCollider>()->inWorld());
    eng::Time::setTimeScale(1.0f);
}

// --- layer matrix ---------------------------------------------------------------------

TEST(LayerMatrix, IgnoringAPairClearsBothBitsOnly) {
    eng::Engine engine;
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(3), 0xFFFFFFFFu);
    eng::Physics::ignoreLayerCollision(3, 5);
    // The matrix is symmetric: one call clears bit 5 in layer 3's mask, giving 0xFFFFFFDF, and bit
    // 3 in layer 5's, giving 0xFFFFFFF7.
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(3), ~(1u << 5));
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(5), ~(1u << 3));
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(4), 0xFFFFFFFFu);
    EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(5, 3));
    // A layer paired with itself has a single bit to clear.
    eng::Physics::ignoreLayerCollision(31, 31);
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(31), ~(1u << 31));
    eng::Physics::ignoreLayerCollision(3, 5, false);
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(3), 0xFFFFFFFFu);
    // Out-of-range layers change nothing and read as colliding with nothing.
    eng::Physics::ignoreLayerCollision(-1, 40);
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(32), 0u);
    EXPECT_EQ(eng::Physics::getLayerCollisionMask(0), 0xFFFFFFFFu);
}

TEST_F(World, IgnoredLayersPassThroughEachOther) {
    eng::Physics::ignoreLayerCollision(3, 5);
    load([](eng::Scene& s) {
        floorAt(s, "High", 2.0f, 5);
        floorAt(s, "Low", 0.0f, 0);
        crate(s, {0, 5, 0}, 3);
    });
    engine.run(3.0, kStep);
    // Had "High" stopped it, the crate would rest at 2.5.
    EXPECT_NEAR(find("Crate")->transform.position().y, 0.5f, 0.05f);  // fell through "High"
}

TEST_F(World, ChangingTheMatrixAtRuntimeAffectsPairsAlreadyTouching) {
    load([](eng::Scene& s) {
        floorAt(s, "Floor", 0.0f, 5);
        floorAt(s, "Below", -10.0f, 0);
        crate(s, {0, 0.5f, 0}, 3);
    });
    engine.run(1.0, kStep);
    EXPECT_NEAR(find("Crate")->transform.position().y, 0.5f, 0.05f);
    eng::Physics::ignoreLayerCollision(3, 5);
    // A sleeping body is not simulated, so after a second at rest the crate could hang in the air
    // with its support gone unless it is woken.
    find("Crate")->getComponent<eng::Rigidbody>()->wakeUp();
    engine.run(3.0, kStep);
    // The top of "Below" is at -10, so the crate's centre ends half a metre above that.
    EXPECT_NEAR(find("Crate")->transform.position().y, -9.5f, 0.05f);
}

TEST(LayerMatrix, SurvivesASceneChange) {
    eng::Engine engine;
    engine.sceneManager().registerScene("A", 0, nullptr);
    engine.sceneManager().registerScene("B", 1, nullptr);
    ASSERT_TRUE(engine.loadSceneNow("A"));
    eng::Physics::ignoreLayerCollision(2, 7);
    ASSERT_TRUE(engine.loadSceneNow("B"));
    EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(2, 7));
    // The world is asked as well as the public matrix: the setting must also have reached the
    // world that scene B simulates.
    EXPECT_FALSE(eng::PhysicsSystem::get().world().layerCollides(2, 7));
}

} // namespace
