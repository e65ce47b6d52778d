// Unmoving scenery merged into a few renderers draws the very picture its pieces drew alone.
#include "engine/render/static_batch.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>

namespace {

using eng::Color;
using glm::vec3;

class StaticBatch : public ::testing::Test {
protected:
    eng::Engine engine;
    std::shared_ptr<eng::Material> painted = eng::Material::create("Painted");
    eng::Object* root = nullptr;
    std::unique_ptr<eng::GlContext> ctx;

    void SetUp() override {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        root = eng::createObject("Scenery");
        root->transform.setLocalPosition({200.37f, 0, 0.61f}); // moved only: the pieces' vertices take it
    }
    void TearDown() override {
        if (auto* rs = eng::RenderSystem::find()) rs->detach();
    }

    eng::MeshRenderer* piece(eng::Object* parent, std::shared_ptr<eng::Mesh> mesh, vec3 at,
                             std::shared_ptr<eng::Mesh> far = nullptr, std::shared_ptr<eng::Material> m = nullptr) {
        eng::Object* o = eng::createMeshObject("Piece", std::move(mesh), m ? m : painted, parent);
        o->transform.setLocalPosition(at);
        auto* r = o->getComponent<eng::MeshRenderer>();
        r->farMesh = std::move(far);
        return r;
    }

    // Rows of boxes from the camera out past the fog's end, each far one a plainer box of another
    // colour so a wrong choice shows; a ground of long triangles, fogged per pixel where the boxes
    // are fogged at their vertices; posts that vanish past the fog; a turned pair and a second
    // material beside them.
    void buildField() {
        for (int row = 0; row < 12; ++row)
            for (int col = -3; col <= 3; ++col) {
                const float z = 6.0f + float(row) * 7.3f, x = float(col) * 4.1f;
                const Color c = Color::rgb8(uint8_t(90 + row * 12), uint8_t(120 + col * 20), 70);
                piece(root, eng::meshes::sphere(1.2f, 10, 6, c), {x, 1.0f, z}, eng::meshes::box({1.6f, 1.6f, 1.6f}, Color::red()));
                if ((row + col) % 3 == 0) piece(root, eng::meshes::box({0.3f, 2.0f, 0.3f}, Color::rgb8(200, 200, 210)), {x + 1.7f, 1.0f, z}, std::make_shared<eng::Mesh>());
            }
        for (int band = 0; band < 4; ++band)
            piece(root, eng::meshes::plane(60.0f, 25.0f, 1, 1, Color::rgb8(70, 110, 60)), {0, 0, float(band) * 25.0f + 12.5f});
        eng::Object* turned = eng::createObject("Turned", root);
        turned->transform.setLocalEulerAngles({0, 30, 0});
        piece(turned, eng::meshes::box({1, 4, 1}, Color::rgb8(160, 90, 40)), {-6, 2, 14});
        piece(turned, eng::meshes::box({1, 4, 1}, Color::rgb8(160, 90, 40)), {-6, 2, 14});
        auto blue = eng::Material::create("Blue", Color::rgb8(80, 120, 230));
        piece(root, eng::meshes::box({2, 2, 2}), {8, 1, 20}, nullptr, blue);
        piece(root, eng::meshes::box({2, 2, 2}), {8, 1, 26}, nullptr, blue);
    }
};

TEST_F(StaticBatch, MergesOnlyPiecesThatDrawAlike) {
    buildField();
    auto* glass = piece(root, eng::meshes::box(), {0, 1, 3}, nullptr, eng::Material::create("Glass", Color(1, 1, 1, 0.5f)));
    auto* off = piece(root, eng::meshes::box(), {0, 1, 4});
    off->setEnabled(false);
    auto* alone = piece(root, eng::meshes::box(), {1500, 1, 0}); // another square
    const auto before = root->getComponentsInChildren<eng::MeshRenderer>();

    const int made = eng::combineStatic({root}, 1000.0f);
    // The painted pieces (moved only, one square), the turned pair (the same matrix), the blue pair.
    EXPECT_EQ(made, 3);
    size_t triangles = 0, merged = 0;
    for (auto* r : before) {
        const bool kept = r == glass || r == alone || r == off;
        EXPECT_EQ(r->enabled(), kept && r != off) << r->material->name;
        if (!kept) triangles += r->mesh->triangleCount(), ++merged;
    }
    size_t mergedTriangles = 0, parts = 0;
    for (auto* r : root->scene()->findObjectsOfType<eng::MeshRenderer>())
        if (!r->parts.empty()) mergedTriangles += r->mesh->triangleCount(), parts += r->parts.size();
    EXPECT_EQ(mergedTriangles, triangles);
    EXPECT_EQ(parts, merged);
    // Each once.
    EXPECT_EQ(eng::combineStatic({root}, 1000.0f), 0);
}

// Views across the fog's end (some pieces near, some far in one square), from inside the field,
// and along its first row (most pieces out of view): every pixel as before, in fewer draws.
TEST_F(StaticBatch, DrawsThePictureItsPiecesDrew) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    std::string why;
    ctx = eng::GlContext::create({.width = 320, .height = 180, .offscreen = true, .visible = false}, &why);
    ASSERT_TRUE(ctx) << why;
    auto& rs = eng::RenderSystem::get();
    ASSERT_TRUE(rs.attach(ctx.get(), false));
    auto& settings = eng::renderSettings();
    settings.fog = true;
    settings.fogMode = eng::FogMode::Linear;
    settings.fogColor = Color::rgb8(200, 210, 220);
    settings.fogStartDistance = 10;
    settings.fogEndDistance = 50;
    eng::Object* cam = eng::createObject("Camera");
    auto* c = cam->addComponent<eng::Camera>();
    c->clearFlags = eng::CameraClear::SolidColor;
    c->backgroundColor = Color::rgb8(40, 60, 90);
    buildField();

    struct View {
        const char* name;
        vec3 at, euler;
    };
    const View views[] = {{"down the field", {200, 3, 0}, {8, 0, 0}},
                          {"across the fog's end", {180, 2, 30}, {5, 70, 0}},
                          {"from inside", {202, 1.5f, 40}, {10, 200, 0}},
                          {"along its first row", {200, 3, 8}, {0, 90, 0}}};
    std::vector<eng::Bitmap> alone;
    std::vector<int> draws;
    auto shoot = [&](std::vector<eng::Bitmap>& shots, std::vector<int>* drawCalls) {
        for (const View& v : views) {
            cam->transform.setLocalPosition(v.at);
            cam->transform.setLocalEulerAngles(v.euler);
            rs.drawFrame();
            shots.push_back(rs.lastFrame());
            if (drawCalls) drawCalls->push_back(rs.stats().drawCalls);
        }
    };
    shoot(alone, &draws);
    ASSERT_GT(eng::combineStatic({root}, 30.0f), 3);
    std::vector<eng::Bitmap> merged;
    std::vector<int> mergedDraws;
    shoot(merged, &mergedDraws);
    for (size_t i = 0; i < std::size(views); ++i) {
        SCOPED_TRACE(views[i].name);
        ASSERT_EQ(merged[i].pixels.size(), alone[i].pixels.size());
        ASSERT_GT(alone[i].distinctColors(100), 8);
        size_t differing = 0;
        for (size_t p = 0; p < alone[i].pixels.size(); ++p) differing += merged[i].pixels[p] != alone[i].pixels[p];
        EXPECT_EQ(differing, 0u);
        EXPECT_LE(mergedDraws[i], draws[i]);
    }
    EXPECT_LT(std::accumulate(mergedDraws.begin(), mergedDraws.end(), 0), std::accumulate(draws.begin(), draws.end(), 0));
}

} // namespace
