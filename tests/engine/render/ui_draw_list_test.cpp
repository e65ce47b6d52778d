/*
 * Checks that the UI draw list saves work, by dropping textures, blending and commands, without
 * changing the picture. The plain tests need no GL: they read the list's commands and vertices,
 * where a command covers quadCount quads from firstQuad and each quad takes four vertices. The
 * fixture's tests draw the same content in two ways, capture both frames and compare them byte by
 * byte; they are skipped where no offscreen context can be had. A frame runs in a fixed order:
 * beginFrame, drawScene, one or more drawUi calls that paint over each other, endFrame, then
 * capture.
 */
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using eng::Color;
using eng::UiDrawList;

// A frame of `sprite` sliced over the screen rectangle mn..mx, as the UI pass draws it.
void frame(UiDrawList& out, const std::shared_ptr<eng::Sprite>& sprite, glm::vec2 mn, glm::vec2 mx, Color c) {
    eng::Image img(sprite, c);
    img.type = eng::ImageType::Sliced;
    eng::UiFrame f;
    f.min = mn;
    f.max = mx;
    img.populate(out, f, 1.0f, Color::white());
}

// Sums screen area by the way it is drawn, so a test can tell how much of a list went the cheap
// way. A total equal to the rectangle's own area shows that cutting it into pieces neither lost
// nor doubled any.
struct Areas {
    float solidOpaque = 0, solidBlended = 0, textured = 0, texturedOpaque = 0;
    float total() const { return solidOpaque + solidBlended + textured + texturedOpaque; }
};

Areas areas(const UiDrawList& list) {
    Areas a;
    for (const auto& c : list.commands())
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            const auto* v = &list.vertices()[q * 4];
            // Vertices 0 and 2 are opposite corners, top left and bottom right. The product is the
            // quad's area only while quads are upright rectangles wound that way; a mirrored one
            // would count as negative.
            const float area = (v[2].pos.x - v[0].pos.x) * (v[2].pos.y - v[0].pos.y);
            (c.texture ? (c.blend ? a.textured : a.texturedOpaque) : (c.blend ? a.solidBlended : a.solidOpaque)) += area;
        }
    return a;
}

// The frame is 200 by 80 with 16-pixel corners, so of its 16000 pixels only a small part should
// still need the texture.
TEST(UiDrawList, AFrameDrawsAllButItsCornersFromItsColourInTwoCommands) {
    const auto rounded = eng::sprites::roundedRect("rounded", 48, 48, 16);
    UiDrawList opaque, translucent;
    frame(opaque, rounded, {100, 100}, {300, 180}, Color::rgb8(40, 120, 200));
    frame(translucent, rounded, {100, 100}, {300, 180}, Color::rgb8(40, 120, 200, 128));

    const Areas a = areas(opaque);
    EXPECT_FLOAT_EQ(a.total(), 200 * 80); // every pixel once
    // The corners, and the ends of the edges that still read them: a few pixels where an edge
    // stretches its 16 texels tenfold.
    EXPECT_GE(a.textured, 4 * 16 * 16);
    // Four corners make 1024 pixels. Each of the four edges has two ends, and each end may add a
    // strip 6 long and 16 deep: 8 * 6 * 16 = 768, so at most 1792 pixels stay textured.
    EXPECT_LE(a.textured, 4 * 16 * 16 + 8 * 6 * 16);
    // One command for the textured pieces and one for the plain colour: the pieces do not overlap,
    // so they can be grouped whatever order they come in.
    EXPECT_EQ(opaque.commands().size(), 2u);

    const Areas t = areas(translucent);
    // The split into pieces must not depend on the colour's alpha. Alpha 128 only moves the plain
    // area from opaque to blended.
    EXPECT_FLOAT_EQ(t.solidBlended, a.solidOpaque);
    EXPECT_FLOAT_EQ(t.solidOpaque, 0);
}

// Where the texels under a rectangle cannot be told opaque white, it is drawn as it is.
TEST(UiDrawList, KeepsTheTextureWhereItsTexelsShow) {
    auto tinted = eng::Texture::create(eng::Bitmap(8, 8, Color::rgb8(200, 30, 30)), "tinted");
    tinted->wrap = eng::TextureWrap::Clamp;
    auto wrapped = eng::Texture::create(eng::Bitmap(8, 8, Color::white()), "wrapped");
    // The clear texel sits in column 0, so it shows only to a rectangle that reads the left edge
    // or wraps round to it. UVs from 0.5 to 1.5 do that; 0.25 to 0.75 reads columns 2 to 5 and
    // stays clear of it.
    wrapped->setPixel(0, 3, Color::clear());
    wrapped->mipmaps = false;
    auto mipmapped = eng::Texture::create(eng::Bitmap(64, 64, Color::white()), "mipmapped");
    // This clear texel is in the left half, while the cases below read the right half, 32 texels
    // wide. Over 16 pixels that is two texels a pixel, so smaller levels are read, and those can
    // mix in texels from outside the half. Over 64 pixels the full-size level is read, which is
    // white there.
    mipmapped->setPixel(1, 1, Color::clear());
    mipmapped->wrap = eng::TextureWrap::Clamp;
    struct Case {
        const char* name;
        std::shared_ptr<eng::Texture> texture;
        glm::vec2 min, max;
        glm::vec4 uv;
        bool textured, blend;
    } cases[] = {
        {"an opaque coloured texture covers what lies under it", tinted, {0, 0}, {50, 50}, {0, 1, 1, 0}, true, false},
        {"a repeating texture read across its edge wraps round", wrapped, {0, 0}, {8, 8}, {0.5f, 1, 1.5f, 0}, true, true},
        {"inside that edge it is white", wrapped, {0, 0}, {4, 4}, {0.25f, 0.75f, 0.75f, 0.25f}, false, false},
        {"a minified mipmapped texture reads its smaller levels", mipmapped, {0, 0}, {16, 16}, {0.5f, 1, 1, 0.5f}, true, true},
        {"which are opaque where all of it is", tinted, {0, 0}, {3, 3}, {0, 1, 1, 0}, true, false},
        {"magnified it reads its own texels", mipmapped, {0, 0}, {64, 64}, {0.5f, 1, 1, 0.5f}, false, false},
        {"a rectangle narrower than a pixel", wrapped, {3.6f, 0}, {3.9f, 10}, {0.25f, 0.75f, 0.75f, 0.25f}, true, true},
    };
    for (const auto& c : cases) {
        UiDrawList list;
        list.addRect(c.texture, c.min, c.max, c.uv, Color::white());
        // Commands are read by index below, so the count has to be asserted first.
        ASSERT_EQ(list.commands().size(), 1u) << c.name;
        EXPECT_EQ(list.commands()[0].texture != nullptr, c.textured) << c.name;
        // Blending is judged apart from the texture: the tinted texture has to be kept for its
        // colour, yet being opaque it needs no blend.
        EXPECT_EQ(list.commands()[0].blend, c.blend) << c.name;
    }
}

// A 320x200 offscreen renderer, single-sampled, that keeps its frames for capture.
class UiDrawListPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
        std::string why;
        ctx = eng::GlContext::create({.width = 320, .height = 200, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        renderer = std::make_unique<eng::Renderer>();
        ASSERT_TRUE(renderer->init(&why)) << why;
        renderer->setMultisample(1);
        renderer->setPresent(false);
    }
    // This runs after a skipped or failed SetUp too, when renderer may still be null; resetting a
    // null pointer does nothing.
    void TearDown() override { renderer.reset(); } // before its context
    std::unique_ptr<eng::GlContext> ctx;
    std::unique_ptr<eng::Renderer> renderer;
};

// The same quads drawn cheaply and drawn plainly (each textured and blended) over a busy backdrop
// give the same picture to the byte.
TEST_F(UiDrawListPixels, CheapDrawingLeavesEveryPixelAsPlainDrawingDoes) {

    // Stretched over 320x200 with nearest filtering, each texel becomes a 10x10 block, so the
    // quads lie over many different colours and a wrong blend can hardly go unseen.
    eng::Bitmap noise(32, 20);
    uint32_t seed = 7;
    // The unsigned arithmetic wraps, and the seed is fixed, so every run gets the same noise. The
    // top byte is taken because the low bits of such a generator repeat soonest. Alpha is noise as
    // well.
    for (auto& b : noise.pixels) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    auto backdrop = eng::Texture::create(std::move(noise), "noise");
    backdrop->filter = eng::TextureFilter::Nearest;
    const auto rounded = eng::sprites::roundedRect("rounded", 48, 48, 16);
    const auto plate = eng::sprites::roundedRect("plate", 64, 64, 16);

    UiDrawList cheap;
    frame(cheap, rounded, {10, 10}, {150, 90}, Color::rgb8(250, 150, 20));
    frame(cheap, rounded, {14, 6}, {154, 86}, Color::rgb8(20, 20, 20, 140));        // a shadow over it
    frame(cheap, plate, {170.5f, 20.25f}, {311.7f, 133.4f}, Color::rgb8(30, 40, 60, 200)); // off the pixel grid
    // This one is 60 by 30, and two 16-pixel borders need 32, more than its height.
    frame(cheap, rounded, {40, 120}, {100, 150}, Color::white());                    // borders shrunk to fit
    cheap.addRect(nullptr, {0, 160}, {320, 200}, {0, 0, 1, 1}, Color::rgb8(0, 0, 0, 90));
    cheap.addRect(eng::Texture::create(eng::Bitmap(4, 4, Color::rgb8(10, 200, 90)), "opaque"), {200, 150}, {240, 190},
                  {0, 1, 1, 0}, Color::white());
    // Without some area drawn the cheap way, the comparison below would set two plain drawings
    // against each other and prove nothing.
    ASSERT_GT(areas(cheap).solidOpaque, 0);

    // The same vertices, every one textured and blended.
    UiDrawList plain;
    // The quads are copied in the order of cheap's commands, so this test compares only the way
    // each is drawn. Whether the grouping keeps the right order is for the one-by-one test at the
    // end.
    for (const auto& c : cheap.commands())
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            const auto* v = &cheap.vertices()[q * 4];
            const glm::vec2 corners[4] = {v[0].pos, v[1].pos, v[2].pos, v[3].pos};
            const glm::vec2 uvs[4] = {v[0].uv, v[1].uv, v[2].uv, v[3].uv};
            // The first vertex's colour stands for the whole quad, which holds as each shape here
            // has a single colour. Red is in the lowest byte and alpha in the highest: 0xFF1496FA
            // unpacks to 250, 150, 20, 255.
            const uint32_t p = v[0].color;
            const Color col = Color::rgb8(p & 255, (p >> 8) & 255, (p >> 16) & 255, p >> 24);
            plain.addQuad(c.texture, corners, uvs, col);
        }

    auto draw = [&](const UiDrawList& list) {
        // The backdrop goes in a list of its own, drawn first, so it can never be grouped with the
        // quads under test.
        UiDrawList back;
        back.addQuad(backdrop, {{0, 0}, {0, 200}, {320, 200}, {320, 0}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
                     Color::white());
        std::vector<eng::DrawItem> none;
        renderer->beginFrame({320, 200});
        renderer->drawScene({}, {}, none);
        renderer->drawUi(back);
        renderer->drawUi(list);
        renderer->endFrame();
        return renderer->capture();
    };
    const eng::Bitmap a = draw(cheap), b = draw(plain);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    size_t differing = 0;
    // Counts differing bytes, not pixels: one pixel can add up to four.
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(a.distinctColors(100), 50); // something was drawn
}

// A first launch builds the UI's shader code on another thread, with a context of its own, while
// the frame is drawn: that thread asks for the frame's own draws (textures of the frame's sizes,
// levels and sampling) and leaves every pixel of the frame as it would be.
TEST_F(UiDrawListPixels, TheUisCodeBuiltOnAnotherThreadAsksForTheFramesTexturesAndTouchesNoPixel) {
    auto picture = eng::Texture::create(eng::Bitmap(128, 64, Color::rgb8(200, 40, 40, 160)), "picture");
    UiDrawList list;
    list.addRect(nullptr, {0, 0}, {320, 200}, {0, 0, 1, 1}, Color::rgb8(20, 30, 40));
    frame(list, eng::sprites::roundedRect("rounded", 48, 48, 16), {10, 10}, {150, 90}, Color::rgb8(250, 150, 20));
    // A 128x64 picture drawn at 64x32 is shrunk to half, so its mipmap levels matter to the frame.
    list.addRect(picture, {160, 20}, {224, 52}, {0, 1, 1, 0}, Color::white());
    list.addRect(nullptr, {0, 160}, {320, 200}, {0, 0, 1, 1}, Color::rgb8(0, 0, 0, 90));
    std::vector<eng::DrawItem> none;
    auto draw = [&](const std::function<void()>& meanwhile) {
        renderer->beginFrame({320, 200});
        renderer->drawScene({}, {}, none);
        // The other thread's work falls between the scene and the UI, in the middle of a frame,
        // where any state it disturbed would show in the UI drawn next. An empty function is
        // skipped.
        if (meanwhile) meanwhile();
        renderer->drawUi(list);
        renderer->endFrame();
        return renderer->capture();
    };
    const eng::Bitmap alone = draw({});
    GLint pictureLevels = -1;
    // Asked of the texture the frame itself used, with the frame's context current on this thread.
    // The value stays -1 if the query fails.
    glBindTexture(GL_TEXTURE_2D, picture->glTexture());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &pictureLevels);

    eng::UiVariants v;
    bool built = false;
    const eng::Bitmap beside = draw([&] {
        // The description is taken on the drawing thread, before the other one starts, so the
        // builder works from v and not from the list.
        v = renderer->uiVariants(list);
        auto shared = ctx->share();
        // A failure here leaves only this lambda; the frame is still finished and the test goes on
        // with built false.
        ASSERT_TRUE(shared);
        // Joining at once keeps the captured locals alive and lets built be read without a lock.
        // The context is released before the thread ends, since shared is destroyed back on the
        // drawing thread.
        std::thread([&] {
            if (!shared->makeCurrent()) return; // EGL's pbuffer is current on one thread at a time
            eng::Renderer::buildUiVariants(v);
            shared->release();
            built = true;
        }).join();
    });
    ASSERT_EQ(v.draws.size(), list.commands().size());
    // The list's two textures are 128 and 48 wide, so the width is enough to tell their draws
    // apart.
    const auto& pictured = *std::find_if(v.draws.begin(), v.draws.end(), [](const auto& d) { return d.width == 128; });
    EXPECT_EQ(pictured.height, 64);
    EXPECT_EQ(pictured.levels, pictureLevels) << "the same mipmap levels as the frame's texture";
    const auto& rounded = *std::find_if(v.draws.begin(), v.draws.end(), [](const auto& d) { return d.width == 48; });
    // The number is that of the last level, as in GL_TEXTURE_MAX_LEVEL, so 0 means the full-size
    // level alone.
    EXPECT_EQ(rounded.levels, 0);
    EXPECT_EQ(rounded.wrap, eng::TextureWrap::Clamp);
    // The skip comes only here because the checks above need no second context and should run
    // everywhere.
    if (!built) GTEST_SKIP() << "no second context on this surface here (the window test covers a real window's)";
    ASSERT_EQ(beside.pixels.size(), alone.pixels.size());
    EXPECT_TRUE(beside.pixels == alone.pixels);
    EXPECT_GT(alone.distinctColors(100), 3);
}

// A quad joins the last command drawing as it does unless something drawn after that command
// overlaps it; the commands list their quads in the order they were added.
TEST(UiDrawList, QuadsJoinAnEarlierCommandOnlyPastWhatTheyDoNotOverlap) {
    const auto a = eng::Texture::create(eng::Bitmap(4, 4, Color::rgb8(200, 30, 30, 100)), "a");
    const auto b = eng::Texture::create(eng::Bitmap(4, 4, Color::rgb8(30, 30, 200, 100)), "b");
    // Each quad spans the same height, 0 to 10, so x0 and x1 alone decide whether two overlap. The
    // texture is a pointer to a or b above, which outlive the cases.
    struct Quad {
        const std::shared_ptr<eng::Texture>* texture;
        float x0, x1;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        // Left edges differ within a case, so they name the quads. In "a label on each plate", the
        // plate at 50 passes the label ending at 35 and joins the plate at 0; in the next case the
        // plate from 10 to 30 meets the label from 5 to 35 and has to start a third command.
        std::vector<std::vector<float>> commands; // each command's quads by their left edge
    } cases[] = {
        {"icons and labels side by side", {{&a, 0, 10}, {&b, 20, 30}, {&a, 40, 50}, {&b, 60, 70}}, {{0, 40}, {20, 60}}},
        {"a label on each plate", {{&a, 0, 40}, {&b, 5, 35}, {&a, 50, 90}, {&b, 55, 85}}, {{0, 50}, {5, 55}}},
        {"a plate over the label before it", {{&a, 0, 40}, {&b, 5, 35}, {&a, 10, 30}}, {{0}, {5}, {10}}},
        {"edges that only touch", {{&a, 0, 10}, {&b, 10, 20}, {&a, 20, 30}}, {{0, 20}, {10}}},
        {"an overlap further back holds too", {{&a, 0, 40}, {&b, 50, 60}, {&b, 10, 20}, {&a, 15, 30}}, {{0}, {50, 10}, {15}}},
    };
    for (const auto& c : cases) {
        UiDrawList list;
        for (const Quad& q : c.quads)
            list.addQuad(*q.texture, {{q.x0, 0}, {q.x0, 10}, {q.x1, 10}, {q.x1, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                         Color::white());
        std::vector<std::vector<float>> got;
        for (const auto& cmd : list.commands()) {
            got.emplace_back();
            // Vertex 0 holds the left edge x0. These small whole numbers are exact as floats, so
            // the lists can be compared with plain equality.
            for (uint32_t q = cmd.firstQuad; q < cmd.firstQuad + cmd.quadCount; ++q)
                got.back().push_back(list.vertices()[q * 4].pos.x);
        }
        EXPECT_EQ(got, c.commands) << c.name;
    }
}

// A busy screen's quads (textures, colour alone, opaque and blended, overlapping and not, off the
// pixel grid) drawn as the list orders them give the picture they give drawn one by one.
TEST_F(UiDrawListPixels, FewerCommandsLeaveEveryPixelAsDrawnOneByOne) {

    // Index 0, the null texture, stands for colour alone. The array shares ownership of the
    // sprites' textures, which therefore outlive the temporary sprites.
    const std::shared_ptr<eng::Texture> textures[] = {
        nullptr, eng::sprites::circle("dot", 24)->texture, eng::sprites::roundedRect("plate", 48, 48, 16)->texture,
        eng::Texture::create(eng::Bitmap(4, 4, Color::rgb8(10, 200, 90)), "opaque")};
    struct Rect {
        eng::UiRect rect;
        int texture;
        Color color;
    };
    std::vector<Rect> rects;
    uint32_t seed = 11;
    // Gives 0 to n - 1, so n must be above zero. Each call moves the shared seed on, so adding or
    // removing a call changes every rectangle after it.
    auto next = [&](int n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % uint32_t(n)); };
    for (int i = 0; i < 120; ++i) {
        // Quarter steps across and half steps down put many edges off the pixel grid. With sizes
        // up to 43 by 33, some rectangles run past the right or bottom of the screen.
        const glm::vec2 at(float(next(300)) + 0.25f * float(next(4)), float(next(180)) + 0.5f * float(next(2)));
        const glm::vec2 size(float(4 + next(40)), float(4 + next(30)));
        // About a third are fully opaque and the rest have alpha 60 to 209, so both opaque and
        // blended commands occur.
        const uint8_t alpha = next(3) == 0 ? 255 : uint8_t(60 + next(150));
        rects.push_back({{at, at + size, {0, 1, 1, 0}}, next(4),
                         Color::rgb8(uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256)), alpha)});
    }
    UiDrawList batched;
    // Rectangles are added one at a time, in drawing order, leaving it to the list to find which
    // can share a command.
    for (const Rect& r : rects) batched.addRects(textures[r.texture], {&r.rect, 1}, r.color);
    // Fewer than 60 commands for 120 rectangles: proof that enough were grouped for the comparison
    // to mean something.
    ASSERT_LT(batched.commands().size(), rects.size() / 2);

    auto draw = [&](const std::vector<const UiDrawList*>& lists) {
        std::vector<eng::DrawItem> none;
        eng::RenderView view;
        view.clear = eng::CameraClear::SolidColor;
        renderer->beginFrame({320, 200});
        renderer->drawScene(view, {}, none);
        for (const UiDrawList* l : lists) renderer->drawUi(*l);
        renderer->endFrame();
        return renderer->capture();
    };
    // Sized up front because oneByOne keeps pointers to the elements; a vector that grew would
    // move them.
    std::vector<UiDrawList> alone(rects.size());
    std::vector<const UiDrawList*> oneByOne;
    for (size_t i = 0; i < rects.size(); ++i) {
        alone[i].addRects(textures[rects[i].texture], {&rects[i].rect, 1}, rects[i].color);
        // With one rectangle to a list there is nothing to regroup, so this drawing keeps the
        // order of rects exactly and serves as the reference.
        oneByOne.push_back(&alone[i]);
    }
    const eng::Bitmap a = draw({&batched}), b = draw(oneByOne);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
    EXPECT_EQ(differing, 0u);
    // Two blank frames would be equal as well, so the picture must also hold many colours.
    EXPECT_GT(a.distinctColors(100), 50);
}

} // namespace
