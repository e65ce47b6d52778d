// A level's mood is what the picture shows: offscreen renders of a small probe scene lit by the
// catalogue's moods, and of a snow level as the player sees it. Statistics a lost mood would
// break, not snapshots.
#include "app/headless_game.h"
#include "content/daylight.h"
#include "content/levels/level_catalogue.h"
#include "content/places/lamps.h"
#include "content/places/landscape.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <algorithm>
#include <memory>

namespace {

constexpr int kW = 320, kH = 180;

glm::vec3 rgb(const eng::Bitmap& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}
float luminance(glm::vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Level indices by what their mood is (as shown, 1..10): the catalogue says so in words too.
constexpr int kClearDay = 1, kNight = 5, kFog = 9, kSnow = 8;

struct Probe {
    eng::Bitmap shot;
    glm::vec2 lampHead, underLamp, awayFromLamp, landmark; ///< pixel positions, top row 0
};

// Flat ground, a street lamp 20 ahead, a red tower 250 ahead, the eye at head height looking at
// the horizon; lit by level `shown`'s mood, the lamps lit as the gameplay scene lights them.
Probe renderProbe(int shown) {
    Probe out;
    eng::Engine engine;
    engine.sceneManager().registerScene("Probe", 0, [&](eng::Scene& scene) {
        const auto& light = content::levels::catalogue().at(shown - 1).light;
        content::applyDaylight(content::levelDaylight(light), "ProbeSky");
        eng::Object* root = scene.createObject("Place");
        eng::createMeshObject("Ground", eng::meshes::plane(2000, 2000, 40, 40),
                              eng::Material::create("Grass", eng::Color::rgb8(110, 150, 80)), root);
        auto red = eng::Material::create("Red", eng::Color::rgb8(220, 30, 30));
        eng::createMeshObject("Landmark", eng::meshes::box({40, 120, 40}), red, root)->transform.setPosition({0, 60, 250});
        content::model::Shape poles("Poles");
        eng::Object* lamps = eng::createObject("Lamps", root);
        content::places::streetLamp(poles, lamps, {6, 0, 20}, -90);
        content::model::meshObject("Poles", poles.mesh, lamps);
        if (light.lamps) content::places::lightLamps(root);
        eng::Object* cam = scene.createObject("Camera");
        cam->transform.setPosition({0, 2.5f, 0});
        cam->addComponent<eng::Camera>()->farClipPlane = 900;
    });
    EXPECT_TRUE(engine.loadSceneNow("Probe"));
    std::string why;
    auto ctx = eng::GlContext::create({.width = kW, .height = kH, .offscreen = true, .visible = false}, &why);
    EXPECT_TRUE(ctx) << why;
    if (!ctx) return out;
    auto& rs = eng::RenderSystem::get();
    EXPECT_TRUE(rs.attach(ctx.get(), false));
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    out.shot = rs.lastFrame();
    const eng::Camera* cam = eng::Camera::main();
    auto at = [&](glm::vec3 w) {
        const glm::vec3 s = cam->worldToScreenPoint(w);
        return glm::vec2(s.x, float(kH) - 1 - s.y);
    };
    out.lampHead = at({4.5f, 6.33f, 20});
    out.underLamp = at({4.5f, 0, 20});
    out.awayFromLamp = at({-12, 0, 20});
    out.landmark = at({0, 40, 250});
    rs.detach();
    return out;
}

float meanLuminance(const eng::Bitmap& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += luminance(rgb(img, x, y));
    return float(sum / double((x1 - x0) * (y1 - y0)));
}

glm::vec3 at(const eng::Bitmap& img, glm::vec2 p) {
    return rgb(img, std::clamp(int(p.x), 0, img.width - 1), std::clamp(int(p.y), 0, img.height - 1));
}

class Moods : public ::testing::Test {
protected:
    void SetUp() override {
        if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    }
};

TEST_F(Moods, NightSkyIsFarDarkerThanDayWhileItsLampsStayBrightAndLightTheGround) {
    const Probe day = renderProbe(kClearDay), night = renderProbe(kNight);
    ASSERT_FALSE(day.shot.empty());
    ASSERT_FALSE(night.shot.empty());
    const float daySky = meanLuminance(day.shot, 0, 0, kW, kH / 6), nightSky = meanLuminance(night.shot, 0, 0, kW, kH / 6);
    EXPECT_LT(nightSky, daySky * 0.2f) << "day " << daySky << ", night " << nightSky;
    EXPECT_GT(luminance(at(night.shot, night.lampHead)), 0.75f);
    const float pool = luminance(at(night.shot, night.underLamp)), dark = luminance(at(night.shot, night.awayFromLamp));
    EXPECT_GT(pool, dark * 2.5f) << "under the lamp " << pool << ", away from it " << dark;
    // By day the lamp is not lit: no pool on the ground.
    EXPECT_NEAR(luminance(at(day.shot, day.underLamp)), luminance(at(day.shot, day.awayFromLamp)), 0.05f);
}

TEST_F(Moods, FogHidesAFarLandmarkThatAClearDayShows) {
    const Probe clear = renderProbe(kClearDay), fog = renderProbe(kFog);
    ASSERT_FALSE(clear.shot.empty());
    ASSERT_FALSE(fog.shot.empty());
    const glm::vec3 seen = at(clear.shot, clear.landmark), hidden = at(fog.shot, fog.landmark);
    EXPECT_GT(seen.x - seen.z, 0.2f) << "the tower is red through clear air";
    const eng::Color fogColour = content::levels::catalogue().at(kFog - 1).light.fog;
    EXPECT_NEAR(hidden.x, fogColour.r, 0.03f);
    EXPECT_NEAR(hidden.y, fogColour.g, 0.03f);
    EXPECT_NEAR(hidden.z, fogColour.b, 0.03f);
}

// A level's ground seen from high above, away from its rails and places: a snow level's is
// mostly snow, a green level's is not.
float whiteShare(int shown) {
    Level_Manager::levels = shown - 1;
    Level_Manager::train = 0;
    app::HeadlessGame game("Gameplay");
    std::string why;
    auto ctx = eng::GlContext::create({.width = kW, .height = kH, .offscreen = true, .visible = false}, &why);
    EXPECT_TRUE(ctx) << why;
    if (!ctx) return 0;
    auto& rs = eng::RenderSystem::get();
    EXPECT_TRUE(rs.attach(ctx.get(), false));
    game.frames(2);
    if (Level_Changer* lc = Level_Changer::instance()) lc->OK_run(lc->panels[Level_Changer::BriefingPanel]);
    eng::Scene* scene = game.engine->sceneManager().activeScene();
    const auto lands = scene ? scene->findObjectsOfType<content::places::Landscape>() : decltype(scene->findObjectsOfType<content::places::Landscape>()){};
    EXPECT_EQ(lands.size(), 1u);
    if (lands.empty()) return 0;
    eng::Object* land = lands.front()->object();
    // A camera drawn over the game's, looking straight down.
    eng::Object* above = scene->createObject("Overhead");
    above->transform.setPosition(land->transform.position() + glm::vec3(320, 170, 0));
    above->transform.setEulerAngles({90, 0, 0});
    above->addComponent<eng::Camera>()->depth = 100;
    game.frames(30); // the briefing fades out
    const eng::Bitmap shot = rs.lastFrame();
    rs.detach();
    Level_Manager::levels = 0;
    int white = 0, all = 0;
    // Between the banner and the controls.
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
        for (int x = kW / 4; x < kW * 3 / 4; ++x, ++all) {
            const glm::vec3 c = rgb(shot, x, y);
            const float lo = std::min({c.x, c.y, c.z}), hi = std::max({c.x, c.y, c.z});
            white += lo > 0.45f && hi - lo < 0.12f; // bright and colourless
        }
    return float(white) / float(all);
}

TEST_F(Moods, TheSnowLevelsGroundIsMostlyWhite) {
    EXPECT_GT(whiteShare(kSnow), 0.5f);
    EXPECT_LT(whiteShare(kClearDay), 0.1f);
}

} // namespace
