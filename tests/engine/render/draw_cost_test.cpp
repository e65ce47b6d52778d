// What a frame's drawing costs the GL driver in heap allocations, counted (software GL allocates
// for every draw, every instance, every run of vertices it shades and every change of state).
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// A mesh of 6000 small triangles facing away from the eye, so that nothing is binned and only the
// vertex work is counted: drawn indexed, an allocation per 1024 indices made 27 a frame here;
// drawn as plain vertices, 14.
TEST(DriverCost, AMeshOfManyTrianglesCostsAFewAllocationsAFrame) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    std::string why;
    auto ctx = eng::GlContext::create({.width = 160, .height = 120, .offscreen = true, .visible = false}, &why);
    ASSERT_TRUE(ctx) << why;
    ctx->makeCurrent();
    eng::Renderer renderer;
    ASSERT_TRUE(renderer.init(&why)) << why;
    renderer.setPresent(false);

    eng::Mesh mesh("backs");
    for (int i = 0; i < 6000; ++i) {
        const glm::vec3 at(float(i % 80) * 0.1f - 4.0f, float(i / 80) * 0.1f - 4.0f, 10.0f);
        // Counter-clockwise seen from the eye: a back face.
        mesh.addTriangle(at, at + glm::vec3(0.05f, 0, 0), at + glm::vec3(0, 0.05f, 0));
    }
    eng::Material material("plain");
    eng::RenderView view;
    view.view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    view.projection = eng::perspectiveProjection(90, 4.0f / 3, 0.1f, 100);
    view.clear = eng::CameraClear::SolidColor;
    auto frame = [&] {
        std::vector<eng::DrawItem> items{{&mesh, &material, glm::mat4(1.0f)}};
        renderer.beginFrame({160, 120});
        renderer.drawScene(view, {}, items);
        renderer.endFrame();
    };
    for (int i = 0; i < 3; ++i) frame();
    const auto before = test_support::driverAllocations();
    for (int i = 0; i < 10; ++i) frame();
    renderer.capture(); // the frames finished
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_LE((test_support::driverAllocations() - before) / 10, 18u);
}

} // namespace
