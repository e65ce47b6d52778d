/*
 * Checks the interpolation and rounding helpers, the rotation convention and the transform
 * hierarchy against values worked out by hand. The first two tests call free functions and need no
 * setup, while the transform test first builds an engine and loads an empty scene to create its
 * objects in. Rotation results are compared with a tolerance because they pass through
 * trigonometry.
 */
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/engine.h"

#include <gtest/gtest.h>

namespace {
using namespace eng::math;

TEST(Math, HelpersAndFormats) {
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(inverseLerp(5, 5, 7), 0);
    // The short way from 350 to 10 is +20 degrees, so half of it lands on 360, which is not
    // wrapped to 0.
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(moveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(roundHalfEven(2.5f), 2);
    EXPECT_FLOAT_EQ(roundHalfEven(3.5f), 4);
    EXPECT_FLOAT_EQ(roundHalfEven(-2.5f), -2);
    // The width is a minimum: 12345 keeps its five digits, and a minus sign comes on top of it.
    // Unlike roundHalfEven, 2.5 becomes 3 here.
    struct { double v; int d; const char* s; } fm[] = {
        {7, 4, "0007"}, {900, 4, "0900"}, {12345, 4, "12345"}, {2.5, 2, "03"}, {-3, 4, "-0003"}, {59.5, 2, "60"}, {0.49, 3, "000"}};
    for (auto& f : fm) EXPECT_EQ(eng::formatDigits(f.v, f.d), f.s) << f.v;
}

TEST(Math, LeftHandedRotations) {
    // Yaw 90 turns +z forward to +x right; pitch 90 looks down.
    glm::vec3 f = euler({0, 90, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    glm::vec3 d = euler({90, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(d.y, -1, 1e-5);
    glm::vec3 e = eulerAngles(euler({30, 200, 10}));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    glm::vec3 n = eulerAngles(euler({-10, -90, 0}));
    EXPECT_NEAR(n.x, 350, 1e-3) << "angles read back in [0, 360)";
    EXPECT_NEAR(n.y, 270, 1e-3);
    glm::quat q = lookRotation({1, 0, 1});
    EXPECT_NEAR(eulerAngles(q).y, 45, 1e-3);
}

TEST(Transform, HierarchyAndWorldPose) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    auto* p = eng::createObject("P");
    auto* c = eng::createObject("C", p);
    p->transform.setPosition({10, 0, 0});
    p->transform.setEulerAngles({0, 90, 0});
    p->transform.setLocalScale({2, 2, 2});
    c->transform.setLocalPosition({0, 0, 1});
    // The parent's scale makes (0,0,1) into (0,0,2), its yaw turns that to (2,0,0), and its
    // position adds 10, giving x = 12.
    glm::vec3 w = c->transform.position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    c->transform.setPosition({10, 5, 0});
    EXPECT_NEAR(c->transform.localPosition().y, 2.5f, 1e-4);
    auto* q = eng::createObject("Q");
    c->setParent(q);
    EXPECT_NEAR(c->transform.position().y, 5, 1e-4) << "world pose stays on reparenting";
    c->transform.lookAt(glm::vec3(10, 5, 10));
    EXPECT_NEAR(c->transform.forward().z, 1, 1e-4);
}

} // namespace
