// A train level's mission hands the train over on its first frame, before the HUD's own start:
// the HUD still names the train, not the truck it starts out naming.
#include "app/headless_game.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(TrainLevel, TheHudNamesTheTrainFromTheStart) {
    Level_Manager::levels = 1; // level 2, driven by train
    Level_Manager::train = 0;
    app::HeadlessGame game("Gameplay");
    game.frames(3);
    eng::Scene* scene = game.engine->sceneManager().activeScene();
    ASSERT_NE(scene, nullptr);
    auto shown = [&](const char* path) {
        eng::Object* o = scene->find(path);
        return o && o->activeInHierarchy();
    };
    EXPECT_TRUE(shown("HUD/SelectedTrain"));
    EXPECT_FALSE(shown("HUD/SelectedTruck"));
    Level_Manager::levels = 0;
}

} // namespace
