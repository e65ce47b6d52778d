#pragma once
// The real gameplay scene, on a small known level layout, in a headless engine with an
// in-memory settings store and the house ad service. Tests press its buttons by object path, as a player (or a script) would. The frame
// step is a binary fraction so level times add up exactly.
#include "../../engine/storage/temp_folder.h"
#include "../../support/scene_paths.h"
#include "../../support/free_levels.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_source.h"
#include "content/scenes/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace level_test {

using eng::Settings;

inline constexpr double kStep = 1.0 / 64.0;
inline const std::string kPanels = "LevelCanvas/Panels/";

struct LevelWorld : testing_support::ScenePaths<LevelWorld> {
    testing_support::FreeLevels levelFiles; // a known layout, no mission script
    testing_support::TempFolder dir;
    eng::Engine engine;
    eng::AdService* ads = nullptr;

    /// Loads `scene` at zero-based `level`; `saved` writes a previous run's values first;
    /// `beforeStart` runs after the scene is built and before its first frame.
    explicit LevelWorld(int level = 0, eng::AdService::Fill fill = eng::AdService::Fill::Ready,
                        const std::function<void()>& saved = {}, const std::string& scene = "Gameplay",
                        const std::function<void()>& beforeStart = {}) {
        eng::setDataDir(dir.path());
        Settings::openInMemory();
        if (saved) saved();
        eng::Analytics::initialize();
        eng::Input::reset();
        Level_Manager::levels = level;
        Level_Manager::train = 0;
        ads = &eng::AdService::install(fill, /*autoClose=*/true);
        ads->initialize(true);
        content::registerScenes(engine.sceneManager());
        engine.loadSceneNow(scene);
        if (beforeStart) beforeStart();
        frame();
    }
    ~LevelWorld() {
        eng::Analytics::shutdown();
        Settings::close();
        eng::setDataDir("");
        eng::Time::setTimeScale(1.0f);
    }

    void frame(double dt = kStep) { engine.frame(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(double s) { engine.run(s, kStep); }

    Level_Changer& lc() {
        Level_Changer* c = Level_Changer::instance();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Level_Manager& lm() {
        Level_Manager* m = Level_Manager::instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    std::string sceneName() { return engine.sceneManager().activeSceneName(); }
    std::string clock() { return text("LevelCanvas/TopBar/Time/Clock"); }
    Level_Changer::RunState state() { return lc().runState(); }

    /// Closes the briefing with its button.
    void start() { EXPECT_EQ(click(kPanels + "Briefing/Ok"), ""); }
    /// Sets the level's limit so that `remaining` seconds are left after the next frame.
    void leaveSeconds(float remaining) {
        lc().levelTime = eng::Time::timeSinceLevelLoad() + float(kStep) + remaining;
        frame();
    }
};

} // namespace level_test
