#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<eng::Mesh>()> make;
    glm::vec3 size; // expected bounds
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// The renderer culls back faces, so a triangle wound the wrong way is a hole in the model.
TEST_P(Shapes, EveryFaceIsWoundOutwardsWithItsNormal) {
    const auto& c = GetParam();
    auto m = c.make();
    ASSERT_GT(m->triangleCount(), 0u);
    EXPECT_LT(glm::length(m->bounds().size() - c.size), 1e-4f);
    const glm::vec3 centre = m->bounds().center();
    for (size_t i = 0; i < m->indices.size(); i += 3) {
        glm::vec3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                  d = m->positions[m->indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, d - a);
        if (glm::length(n) < 1e-9f) continue;
        glm::vec3 mid = (a + b + d) / 3.0f;
        EXPECT_GT(glm::dot(n, mid - centre), 0.0f) << "triangle " << i / 3 << " faces inwards";
        EXPECT_GT(glm::dot(glm::normalize(n), m->normals[m->indices[i]]), 0.99f) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builders, Shapes,
    ::testing::Values(ShapeCase{"Box", [] { return eng::meshes::box({2, 1, 3}); }, {2, 1, 3}},
                      ShapeCase{"Cylinder", [] { return eng::meshes::cylinder(0.5f, 2, 4); }, {1, 2, 1}},
                      ShapeCase{"Cone", [] { return eng::meshes::cone(1, 1, 8); }, {2, 1, 2}},
                      ShapeCase{"Sphere", [] { return eng::meshes::sphere(1, 8, 4); }, {2, 2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilders, PlaneFacesUpAndRailsFollowTheirPath) {
    auto p = eng::meshes::plane(4, 2, 2, 1);
    EXPECT_EQ(p->triangleCount(), 4u);
    for (size_t i = 0; i < p->indices.size(); i += 3) {
        glm::vec3 a = p->positions[p->indices[i]], b = p->positions[p->indices[i + 1]], c = p->positions[p->indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    eng::meshes::RailsOptions o;
    auto straight = eng::meshes::rails(10.0f, o);
    const eng::Bounds& b = straight->bounds();
    EXPECT_NEAR(b.size().x, o.ballastWidth, 1e-4);
    EXPECT_NEAR(b.min.z, 0.0f, 0.1f);
    EXPECT_NEAR(b.max.z, 10.0f, 0.1f);
    // A bend follows the path: it reaches the far point and stays within half a bed of the line.
    auto bend = eng::meshes::rails({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, o);
    EXPECT_GT(bend->bounds().max.x, 10.0f);
    EXPECT_GE(bend->bounds().min.x, -o.ballastWidth * 0.5f - 0.05f);
}

TEST(Text, WrapsAlignsAndDecodes) {
    auto font = eng::Font::defaultFont();
    ASSERT_TRUE(font) << "the DejaVu font is missing";
    auto& atlas = font->atlas(20);
    eng::TextLayoutOptions o;
    o.width = 120;
    auto wrapped = eng::layoutText(atlas, "one two three four five six", o);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.size.x, 120.0f);
    o.align = eng::TextAlign::UpperRight;
    o.wrap = false;
    auto right = eng::layoutText(atlas, "end", o);
    ASSERT_FALSE(right.glyphs.empty());
    EXPECT_NEAR(right.glyphs.back().max.x, 120.0f, 3.0f);
    EXPECT_EQ(eng::decodeUtf8("a\xC3\xA9\xFF" "b"), (std::u32string{U'a', U'\u00e9', 0xFFFD, U'b'}));
    EXPECT_EQ(eng::decodeUtf8("\xE2\x82"), (std::u32string{0xFFFD, 0xFFFD})); // cut short
}

// Every font and size keeps its glyphs in one texture, each glyph in a place of its own; once the
// texture is full it starts over empty, and every atlas with it.
TEST(Text, FontsAndSizesShareOneTextureAndStartOverTogether) {
    auto regular = eng::Font::defaultFont(), bold = eng::Font::defaultFont(true);
    ASSERT_TRUE(regular && bold) << "the DejaVu fonts are missing";
    eng::FontAtlas* atlases[] = {&regular->atlas(20), &bold->atlas(33), &regular->atlas(12)};
    EXPECT_EQ(atlases[0]->texture(), atlases[1]->texture());
    EXPECT_EQ(atlases[0]->texture(), atlases[2]->texture());

    const std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    struct Placed {
        glm::ivec2 at, size;
    };
    std::vector<Placed> placed;
    // (Should another test have nearly filled the texture, it may start over here: once is enough.)
    for (int attempt = 0; attempt < 2; ++attempt) {
        placed.clear();
        const uint64_t epoch = atlases[0]->epoch();
        for (eng::FontAtlas* a : atlases)
            for (char32_t c : letters) {
                const auto& g = a->glyph(c);
                placed.push_back({g.atlasPos, glm::ivec2(g.size)});
            }
        if (atlases[0]->epoch() == epoch) break;
    }
    const auto& tex = *atlases[0]->texture();
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        ASSERT_TRUE(p.at.x >= 1 && p.at.y >= 1 && p.at.x + p.size.x < tex.width() && p.at.y + p.size.y < tex.height()) << i;
        for (size_t j = 0; j < i; ++j) {
            const Placed& q = placed[j];
            const bool apart = p.at.x + p.size.x <= q.at.x || q.at.x + q.size.x <= p.at.x ||
                               p.at.y + p.size.y <= q.at.y || q.at.y + q.size.y <= p.at.y;
            ASSERT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
    }

    // Big letters fill it: every atlas forgets its glyphs, and finds them again.
    uint64_t epochs[3];
    for (int i = 0; i < 3; ++i) epochs[i] = atlases[i]->epoch();
    eng::FontAtlas& huge = bold->atlas(256);
    for (int round = 0; round < 3 && atlases[0]->epoch() == epochs[0]; ++round)
        for (char32_t c : letters) huge.glyph(c);
    for (int i = 0; i < 3; ++i) EXPECT_GT(atlases[i]->epoch(), epochs[i]) << i;
    EXPECT_GT(atlases[0]->glyph(U'A').size.x, 0.0f);
    EXPECT_LE(tex.height(), 2048);
}

TEST(CameraProjection, WorldToScreenAndBack) {
    eng::Screen::setSize(1280, 720);
    eng::Engine engine;
    engine.sceneManager().registerScene("c", 0, [](eng::Scene& s) {
        auto* o = s.createObject("Cam");
        o->transform.setPosition({0, 2, -10});
        o->addComponent<eng::Camera>()->fieldOfView = 60;
    });
    ASSERT_TRUE(engine.loadSceneNow("c"));
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(cam);
    glm::vec3 centre = cam->worldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // +x is to the right and +y up on screen; the top edge at 30 degrees above the axis.
    EXPECT_GT(cam->worldToScreenPoint({1, 2, 0}).x, 640);
    EXPECT_NEAR(cam->worldToScreenPoint({0, 2 + 10 * std::tan(glm::radians(30.0f)), 0}).y, 720, 1e-2);
    EXPECT_LT(cam->worldToScreenPoint({0, 2, -20}).z, 0); // behind the camera
    glm::vec3 back = cam->screenToWorldPoint({300, 200, 25});
    glm::vec3 again = cam->worldToScreenPoint(back);
    EXPECT_NEAR(again.x, 300, 1e-2);
    EXPECT_NEAR(again.y, 200, 1e-2);
    EXPECT_NEAR(again.z, 25, 1e-3);
}

// The gallery scene drawn into an offscreen window of the given size.
class OffscreenRendering : public ::testing::Test {
protected:
    eng::Engine engine;
    std::unique_ptr<eng::GlContext> ctx;

    eng::RenderSystem& openGallery(int width, int height, bool depthBuffer = true) {
        content::registerScenes(engine.sceneManager());
        EXPECT_TRUE(engine.loadSceneNow("gallery"));
        std::string why;
        ctx = eng::GlContext::create(
            {.width = width, .height = height, .offscreen = true, .visible = false, .depthBuffer = depthBuffer}, &why);
        EXPECT_TRUE(ctx) << why;
        auto& rs = eng::RenderSystem::get();
        EXPECT_TRUE(ctx && rs.attach(ctx.get(), true));
        return rs;
    }
    void SetUp() override {
        if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    }
    void TearDown() override {
        if (auto* rs = eng::RenderSystem::find()) rs->detach();
    }
};

TEST_F(OffscreenRendering, GalleryScreenshotHasTheSizeAndContent) {
    auto& rs = openGallery(800, 450);
    ASSERT_TRUE(rs.rendering());
    engine.run(1.0);
    eng::Bitmap shot = rs.lastFrame();
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 450);
    EXPECT_GT(shot.distinctColors(200), 100);
    EXPECT_GT(rs.stats().drawCalls, 5);
    // Opaque objects sharing a material and mesh are drawn together.
    EXPECT_LT(rs.stats().drawCalls, rs.stats().objects);
}

// What the window shows is the captured frame, pixel for pixel: nothing flipped, shifted or
// filtered on the way. A window without a depth buffer gets the frame copied in.
TEST_F(OffscreenRendering, TheWindowShowsTheFrameAsCaptured) {
    auto& rs = openGallery(320, 180, false);
    ASSERT_TRUE(rs.rendering());
    rs.renderer()->setPresent(true); // an offscreen window is not shown unless asked
    engine.run(0.5);
    ASSERT_FALSE(rs.renderer()->drawsIntoWindow());
    eng::Bitmap frame = rs.lastFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_GT(frame.distinctColors(200), 50);
    eng::Bitmap window(320, 180);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 320, 180, GL_RGBA, GL_UNSIGNED_BYTE, window.pixels.data());
    window.flipVertical();
    size_t differing = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) differing += frame.pixels[i + c] != window.pixels[i + c];
    EXPECT_EQ(differing, 0u);
}

// Software GL draws a frame straight into a window with a depth buffer: the same picture as one
// drawn in the renderer's own framebuffer (depth-tested, upright, the UI on top), read back from it.
TEST_F(OffscreenRendering, AFrameDrawnStraightIntoTheWindowIsTheFrameDrawnApart) {
    auto& rs = openGallery(320, 180);
    ASSERT_TRUE(rs.rendering());
    // Half see-through over the scene, so the UI's blending shows.
    rs.setOverlay([](eng::UiDrawList& ui) { ui.addRect(nullptr, {20, 20}, {120, 60}, {0, 0, 1, 1}, eng::Color::rgb8(250, 40, 40, 128)); });
    engine.run(0.5);
    ASSERT_FALSE(rs.renderer()->drawsIntoWindow());
    const eng::Bitmap apart = rs.lastFrame();
    ASSERT_GT(apart.distinctColors(200), 50);
    rs.renderer()->setPresent(true);
    rs.drawFrame(); // the same moment again
    ASSERT_EQ(rs.renderer()->drawsIntoWindow(), eng::RenderSystem::defaultMultisample(*ctx) == 1);
    const eng::Bitmap straight = rs.lastFrame();
    ASSERT_EQ(straight.width, apart.width);
    ASSERT_EQ(straight.height, apart.height);
    // The driver may round a shade apart between a framebuffer of ours and the window's.
    int worst = 0;
    for (size_t i = 0; i < apart.pixels.size(); ++i) worst = std::max(worst, std::abs(straight.pixels[i] - apart.pixels[i]));
    EXPECT_LE(worst, 2);
}

// A glyph placed before another text's new glyphs make the glyph texture grow (or start over)
// in the same frame still shows: the frame's UI is laid out again against the texture as it is.
TEST_F(OffscreenRendering, TextLaidOutBeforeTheGlyphTextureGrowsStillShows) {
    auto& rs = openGallery(320, 180);
    ASSERT_TRUE(rs.rendering());
    auto bold = eng::Font::defaultFont(true);
    ASSERT_TRUE(bold) << "the DejaVu fonts are missing";
    bool crowd = false, crowded = false;
    char32_t next = 0x100; // letters no other text draws this big
    rs.setOverlay([&](eng::UiDrawList& ui) {
        eng::FontAtlas& a = bold->atlas(120);
        ui.addRect(nullptr, {0, 0}, {320, 180}, {0, 0, 1, 1}, eng::Color::rgb8(0, 0, 0));
        const eng::FontAtlas::Glyph& w = a.glyph(U'W');
        ui.addGlyph(a.texture(), {40, 30}, glm::vec2{40, 30} + w.size, a.uv(w), eng::Color::rgb8(255, 255, 255));
        if (!std::exchange(crowd, false)) return;
        eng::FontAtlas& huge = bold->atlas(250);
        const uint64_t before = eng::glyphTextureGeneration();
        while (eng::glyphTextureGeneration() == before && next < 0x250) huge.glyph(next++);
        crowded = eng::glyphTextureGeneration() != before;
    });
    rs.drawFrame();
    const eng::Bitmap calm = rs.lastFrame();
    crowd = true;
    rs.drawFrame();
    ASSERT_TRUE(crowded) << "the glyph texture never grew";
    const eng::Bitmap grown = rs.lastFrame();
    ASSERT_EQ(grown.pixels.size(), calm.pixels.size());
    size_t inked = 0;
    for (size_t i = 0; i < calm.pixels.size(); i += 4) inked += calm.pixels[i] > 128;
    EXPECT_GT(inked, 500u);
    EXPECT_TRUE(grown.pixels == calm.pixels);
}

// Reads level `level` of the texture bound to GL_TEXTURE_2D, rows as uploaded.
std::vector<uint8_t> readLevel(int level, int& w, int& h) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Mipmaps are filtered on the CPU, ahead of the upload or at it: either way every level is the
// 2x2 mean of the one above (an odd side repeats its last texel), and a texture uploaded again
// into a new context gets them all again.
TEST_F(OffscreenRendering, MipmapsAreTheMeanOfTheLevelAboveHoweverPrepared) {
    std::string why;
    ctx = eng::GlContext::create({.width = 64, .height = 64, .offscreen = true, .visible = false}, &why);
    ASSERT_TRUE(ctx) << why;
    eng::Bitmap img(3, 2);
    const uint8_t values[6] = {0, 40, 80, 120, 160, 200};
    for (int i = 0; i < 6; ++i) img.setPixel(i % 3, i / 3, eng::Color::rgb8(values[i], 255 - values[i], 7));
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "prepared ahead" : "at the upload");
        auto tex = eng::Texture::create(img, "odd");
        if (ahead) tex->prepareUpload();
        glBindTexture(GL_TEXTURE_2D, tex->glTexture());
        int w = 0, h = 0;
        auto level1 = readLevel(1, w, h);
        ASSERT_EQ(w, 1);
        ASSERT_EQ(h, 1);
        // The 2x2 at the top left: 0, 40 over 120, 160.
        EXPECT_EQ(level1[0], (0 + 40 + 120 + 160 + 2) / 4);
        EXPECT_EQ(level1[1], (255 + 215 + 135 + 95 + 2) / 4);
        GLint maxLevel = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(maxLevel, 1);

        // A new context: the texture's old name died with the old one.
        ctx.reset();
        ctx = eng::GlContext::create({.width = 64, .height = 64, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        glBindTexture(GL_TEXTURE_2D, tex->glTexture());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(maxLevel, 1);
        EXPECT_EQ(readLevel(1, w, h), level1);
    }
}

// Opening the window while another thread lays out the first frame changes nothing in it.
TEST(OpeningAWindow, DrawsTheSameFirstFrameWhenPreparedWhileItOpens) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    auto firstFrame = [](bool prepared) {
        eng::Engine engine;
        content::registerScenes(engine.sceneManager());
        EXPECT_TRUE(engine.loadSceneNow("MainMenu"));
        auto& rs = eng::RenderSystem::get();
        const eng::GlContextOptions options{.width = 640, .height = 360, .offscreen = true, .visible = false};
        std::string why;
        auto ctx = prepared ? rs.openContext(options, &why) : eng::GlContext::create(options, &why);
        EXPECT_TRUE(ctx) << why;
        if (!ctx || !rs.attach(ctx.get(), false)) return eng::Bitmap();
        engine.frame(1.0 / 60);
        eng::Bitmap shot = rs.lastFrame();
        rs.detach();
        return shot;
    };
    const eng::Bitmap plain = firstFrame(false), prepared = firstFrame(true);
    ASSERT_EQ(plain.width, 640);
    EXPECT_GT(plain.distinctColors(200), 50);
    EXPECT_TRUE(prepared.pixels == plain.pixels);
}

} // namespace
