// A level's weather falls once around the camera: a second effect doubles what the rain costs a
// frame and how thick it looks.
#include "app/headless_game.h"
#include "engine/particles/particle_emitter.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WeatherLevels, EachFallsFromOneEffect) {
    struct Case {
        int level;
        const char* effect;
        size_t count;
    };
    // Levels 6 and 7 rain, 8 and 10 snow; 9 has fog, which falls from nothing.
    for (const Case& c : {Case{6, "Rain", 1}, Case{7, "Rain", 1}, Case{8, "Snow", 1}, Case{9, "Rain", 0}, Case{10, "Snow", 1}}) {
        Level_Manager::levels = c.level - 1;
        Level_Manager::train = 0;
        app::HeadlessGame game("Gameplay");
        game.frames(3);
        eng::Scene* scene = game.engine->sceneManager().activeScene();
        ASSERT_NE(scene, nullptr);
        size_t falling = 0, snowOrRain = 0;
        for (eng::ParticleEmitter* e : scene->findObjectsOfType<eng::ParticleEmitter>()) {
            const std::string& name = e->object()->name;
            falling += name == c.effect;
            snowOrRain += name == "Rain" || name == "Snow";
        }
        EXPECT_EQ(falling, c.count) << "level " << c.level;
        EXPECT_EQ(snowOrRain, c.count) << "level " << c.level;
    }
    Level_Manager::levels = 0;
}

} // namespace
