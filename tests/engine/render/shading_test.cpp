// The renderer's pixels against the lighting, fog and sky formulas they implement, so a cheaper
// way of drawing them cannot drift from the picture.
#include "engine/render/gl_context.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr int kSize = 160;

glm::vec3 toneShoulder(glm::vec3 rgb) {
    for (int i = 0; i < 3; ++i)
        if (rgb[i] > 0.8f) rgb[i] = 0.8f + 0.2f * (1.0f - std::exp(-(rgb[i] - 0.8f) / 0.2f));
    return rgb;
}

class Shading : public ::testing::Test {
protected:
    void SetUp() override {
        if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
        std::string why;
        ctx = eng::GlContext::create({.width = kSize, .height = kSize, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        ctx->makeCurrent();
        ASSERT_TRUE(renderer.init(&why)) << why;
        renderer.setPresent(false);
        renderer.setMultisample(1); // as on software GL: edges without blends
        // Looking along +z from the origin, 90 degrees each way.
        view.view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
        view.projection = eng::perspectiveProjection(90, 1, 0.1f, 1000);
        view.clear = eng::CameraClear::SolidColor;
        view.background = eng::Color::black();
    }

    eng::Bitmap draw(std::vector<eng::DrawItem> items) {
        renderer.beginFrame({kSize, kSize});
        renderer.drawScene(view, light, items);
        renderer.endFrame();
        return renderer.capture();
    }

    void linearFog(float start, float end) {
        light.fog = true;
        light.fogMode = eng::FogMode::Linear;
        light.fogColor = eng::Color(0.8f, 0.85f, 0.9f);
        light.fogStart = start;
        light.fogEnd = end;
    }

    static glm::vec3 pixel(const eng::Bitmap& img, int x, int y) {
        const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }

    // The world direction through a pixel's centre.
    glm::vec3 direction(int x, int y) const {
        const glm::vec4 ndc((x + 0.5f) / kSize * 2 - 1, 1 - (y + 0.5f) / kSize * 2, 1, 1);
        glm::vec4 p = glm::inverse(view.projection * view.view) * ndc;
        return glm::normalize(glm::vec3(p) / p.w);
    }

    std::unique_ptr<eng::GlContext> ctx;
    eng::Renderer renderer;
    eng::RenderView view;
    eng::RenderLighting light;
};

void expectColor(glm::vec3 got, glm::vec3 want, float tolerance, const std::string& where) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << where << " channel " << i;
}

TEST_F(Shading, LitFacesTakeAmbientSunAndTheSoftShoulder) {
    light.ambientSky = eng::Color(0.5f, 0.6f, 0.7f);
    light.ambientEquator = eng::Color(0.3f, 0.35f, 0.4f);
    light.ambientGround = eng::Color(0.2f, 0.15f, 0.1f);
    light.sunDirection = glm::normalize(glm::vec3(0.3f, -0.5f, 1.0f));
    light.sunColor = eng::Color(1.0f, 0.9f, 0.8f);
    light.sunIntensity = 0.9f;
    auto mesh = eng::meshes::box();
    // A bright material so the shoulder above 0.8 shows, and a dark one under it.
    auto bright = eng::Material::create("bright", eng::Color(0.95f, 0.7f, 0.3f));
    auto dark = eng::Material::create("dark", eng::Color(0.2f, 0.4f, 0.3f));
    // Turned and stretched unevenly: the face towards the camera keeps a normal straight at it.
    const glm::mat4 turn = glm::rotate(glm::mat4(1), 0.4f, glm::vec3(0, 1, 0));
    const glm::mat4 left = glm::translate(glm::mat4(1), glm::vec3(-1.5f, 0, 5)) * turn * glm::scale(glm::mat4(1), glm::vec3(1.5f, 1, 3));
    const glm::mat4 right = glm::translate(glm::mat4(1), glm::vec3(1.5f, 0, 5)) * turn * glm::scale(glm::mat4(1), glm::vec3(1.5f, 1, 3));
    eng::Bitmap img = draw({{mesh.get(), bright.get(), left}, {mesh.get(), dark.get(), right}});
    ASSERT_FALSE(img.empty());
    const glm::vec3 n = glm::normalize(glm::vec3(turn * glm::vec4(0, 0, -1, 0)));
    const glm::vec3 amb = glm::mix(light.ambientEquator.vec3(), light.ambientSky.vec3(), n.y);
    const glm::vec3 lit = amb + light.sunColor.vec3() * light.sunIntensity * std::max(glm::dot(n, -light.sunDirection), 0.0f);
    // The middle of each box's front face on screen.
    auto faceMiddle = [&](const glm::mat4& model) {
        const glm::vec4 c = view.projection * view.view * model * glm::vec4(0, 0, -0.5f, 1);
        return glm::ivec2(int((c.x / c.w + 1) / 2 * kSize), int((1 - c.y / c.w) / 2 * kSize));
    };
    const glm::ivec2 l = faceMiddle(left), r = faceMiddle(right);
    expectColor(pixel(img, l.x, l.y), toneShoulder(bright->color.vec3() * lit), 2.5f / 255, "bright");
    expectColor(pixel(img, r.x, r.y), toneShoulder(dark->color.vec3() * lit), 2.5f / 255, "dark");
}

TEST_F(Shading, LinearFogFollowsTheDistanceAlongTheFloor) {
    linearFog(10, 60);
    // One floor quad from near to far, whose vertices alone cannot give the fog in between, and
    // the same floor in short triangles, plain and textured, whose vertices can.
    const eng::Color green(0.2f, 0.5f, 0.1f);
    auto quad = eng::meshes::box();
    auto grid = eng::meshes::plane(100, 100, 50, 50);
    const glm::mat4 quadModel = glm::translate(glm::mat4(1), glm::vec3(0, -2.5f, 100)) * glm::scale(glm::mat4(1), glm::vec3(400, 1, 200));
    const glm::mat4 gridModel = glm::translate(glm::mat4(1), glm::vec3(0, -2, 50));
    auto plain = eng::Material::create("floor", green, eng::ShaderKind::Unlit);
    auto textured = eng::Material::create("textured floor", eng::Color::white(), eng::ShaderKind::Unlit);
    textured->mainTexture = std::make_shared<eng::Texture>(4, 4, green);
    struct Case {
        const char* name;
        eng::Mesh* mesh;
        eng::Material* material;
        glm::mat4 model;
    };
    for (const Case& c : {Case{"one quad", quad.get(), plain.get(), quadModel}, Case{"short triangles", grid.get(), plain.get(), gridModel},
                          Case{"short textured triangles", grid.get(), textured.get(), gridModel}}) {
        eng::Bitmap img = draw({{c.mesh, c.material, c.model}});
        ASSERT_FALSE(img.empty());
        // From under the eye to well into the fog, across the bend where it starts (row 96).
        for (int y : {kSize - 2, kSize * 3 / 4, kSize * 5 / 8, 98, 96, 92, kSize / 2 + 4}) {
            const glm::vec3 d = direction(kSize / 2, y);
            const float dist = 2.0f / -d.y; // the floor's top is 2 below the eye
            const float f = std::clamp((light.fogEnd - dist) / (light.fogEnd - light.fogStart), 0.0f, 1.0f);
            // Run across a short triangle the fog may be off by a 64th of the difference it makes.
            const glm::vec3 span = glm::abs(light.fogColor.vec3() - green.vec3());
            const glm::vec3 want = glm::mix(light.fogColor.vec3(), green.vec3(), f);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(pixel(img, kSize / 2, y)[i], want[i], 2.5f / 255 + span[i] / 64)
                    << c.name << ", row " << y << " channel " << i;
        }
    }
}

TEST_F(Shading, PastTheFogsEndAnItemDrawsItsFarMesh) {
    linearFog(10, 40);
    auto mat = eng::Material::create("m", eng::Color(0.2f, 0.5f, 0.1f), eng::ShaderKind::Unlit);
    auto nearMesh = eng::meshes::box({4, 4, 4}), farMesh = eng::meshes::box({10, 10, 10});
    auto nothing = std::make_shared<eng::Mesh>("nothing");
    auto at = [](float z) { return glm::translate(glm::mat4(1), glm::vec3(0, 0, z)); };
    // A point 3 units right of the box's middle: inside the far mesh's outline, outside the near one's.
    auto offCentre = [&](float z) {
        const glm::vec4 c = view.projection * view.view * glm::vec4(3, 0, z, 1);
        return glm::ivec2(int((c.x / c.w + 1) / 2 * kSize), kSize / 2);
    };
    const glm::vec3 black(0), fog = light.fogColor.vec3();
    struct Case {
        float z;
        eng::Mesh* far;
        glm::vec3 centre, beside;
        int culled;
    };
    for (const Case& c : {Case{20, farMesh.get(), {}, black, 0},
                          Case{80, farMesh.get(), fog, fog, 0}, Case{80, nothing.get(), black, black, 1},
                          Case{80, nullptr, fog, black, 0}}) {
        eng::Bitmap img = draw({{nearMesh.get(), mat.get(), at(c.z), c.far}});
        ASSERT_FALSE(img.empty());
        const std::string where = "at " + std::to_string(c.z) + (c.far == nothing.get() ? ", nothing far" : "");
        // Nearer than the fog's end: the fog at the front face's distance (18).
        const glm::vec3 centre = c.z < 40 ? glm::mix(fog, mat->color.vec3(), (40 - 18.0f) / 30) : c.centre;
        expectColor(pixel(img, kSize / 2, kSize / 2), centre, 2.5f / 255, where + " centre");
        const glm::ivec2 p = offCentre(c.z - 2);
        expectColor(pixel(img, p.x, p.y), c.beside, 2.5f / 255, where + " beside");
        EXPECT_EQ(renderer.stats().culled, c.culled) << where;
    }
}

// A draw takes a block of instances at a time: a run longer than a block, runs of other materials
// and the transparent items between them each draw every instance at its own place.
TEST_F(Shading, EveryInstanceDrawsAtItsOwnPlaceInRunsLongerThanABlock) {
    auto cube = eng::meshes::box({0.4f, 0.4f, 0.02f}); // thin: no cube's side covers its neighbour
    auto red = eng::Material::create("red", eng::Color(1, 0, 0), eng::ShaderKind::Unlit);
    auto green = eng::Material::create("green", eng::Color(0, 1, 0), eng::ShaderKind::Unlit);
    auto glass = eng::Material::create("glass", eng::Color(0, 0, 1, 0.5f), eng::ShaderKind::Unlit);
    constexpr int kColumns = 32, kRows = 24; // 768 cubes, 650 of them red
    constexpr float kPitch = 0.55f;
    std::vector<eng::DrawItem> items;
    std::vector<glm::vec3> want, at;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const glm::vec3 p((i % kColumns - (kColumns - 1) * 0.5f) * kPitch, (i / kColumns - (kRows - 1) * 0.5f) * kPitch, 10);
        const bool clear = i % 50 == 7, other = !clear && i % 7 == 3;
        items.push_back({cube.get(), clear ? glass.get() : other ? green.get() : red.get(), glm::translate(glm::mat4(1), p)});
        want.push_back(clear ? glm::vec3(0, 0, 0.5f) : other ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        at.push_back(p - glm::vec3(0, 0, 0.01f));
    }
    eng::Bitmap img = draw(items);
    ASSERT_FALSE(img.empty());
    for (size_t i = 0; i < at.size(); ++i) {
        const glm::vec4 c = view.projection * view.view * glm::vec4(at[i], 1);
        const int x = int((c.x / c.w + 1) / 2 * kSize), y = int((1 - c.y / c.w) / 2 * kSize);
        expectColor(pixel(img, x, y), want[i], 2.5f / 255, "cube " + std::to_string(i));
    }
}

TEST_F(Shading, SkyGradientAndSunAsTheirFormulas) {
    auto sky = eng::Material::create("sky", eng::Color::white(), eng::ShaderKind::Skybox);
    sky->sky.top = eng::Color(0.2f, 0.4f, 0.9f);
    sky->sky.horizon = eng::Color(0.85f, 0.9f, 0.95f);
    // A plain lower half (the horizon's colour, as daylight scenes have it) takes a shorter way.
    for (const eng::Color bottom : {eng::Color(0.4f, 0.4f, 0.35f), sky->sky.horizon}) {
        SCOPED_TRACE(bottom.r == sky->sky.horizon.r ? "plain lower half" : "graded lower half");
        sky->sky.bottom = bottom;
        sky->sky.exponent = 0.6f;
        sky->sky.sunColor = eng::Color(1.0f, 0.95f, 0.8f);
        sky->sky.sunSize = 0.05f;
        view.clear = eng::CameraClear::Skybox;
        view.sky = sky.get();
        // The sun up and to the right of the view's centre.
        const glm::vec3 toSun = glm::normalize(glm::vec3(0.35f, 0.45f, 1.0f));
        light.sunDirection = -toSun;
        light.sunIntensity = 1;
        eng::Bitmap img = draw({});
        ASSERT_FALSE(img.empty());
        auto expected = [&](glm::vec3 d) {
            const float h = d.y;
            const auto& s = sky->sky;
            glm::vec3 c = h >= 0 ? glm::mix(s.horizon.vec3(), s.top.vec3(), std::pow(h, s.exponent))
                                 : glm::mix(s.horizon.vec3(), s.bottom.vec3(), std::pow(-h, s.exponent * 0.5f));
            const float a = std::acos(std::clamp(glm::dot(d, toSun), -1.0f, 1.0f));
            const float edge = a <= s.sunSize * 0.85f ? 0.0f : a >= s.sunSize ? 1.0f : [&] {
                float u = (a - s.sunSize * 0.85f) / (s.sunSize * 0.15f);
                return u * u * (3 - 2 * u);
            }();
            const float glow = std::exp(-a * a / (s.sunSize * s.sunSize * 30)) * 0.35f;
            return glm::mix(c, s.sunColor.vec3(), std::clamp(1 - edge + glow, 0.0f, 1.0f));
        };
        for (int y = 2; y < kSize; y += 13)
            for (int x = 3; x < kSize; x += 11) {
                expectColor(pixel(img, x, y), expected(direction(x, y)), 3.5f / 255,
                            "pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        // Through the sun's centre and its rim.
        const glm::vec4 c = view.projection * view.view * glm::vec4(toSun, 0);
        const int sx = int((c.x / c.w + 1) / 2 * kSize), sy = int((1 - c.y / c.w) / 2 * kSize);
        for (int dx : {0, 2, 4, 6, 9, 14, 25})
            expectColor(pixel(img, sx + dx, sy), expected(direction(sx + dx, sy)), 3.5f / 255, "sun +" + std::to_string(dx));
    }
}

} // namespace
