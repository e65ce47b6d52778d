#pragma once
// A scene of the game in an engine set up as the game sets it up (silent sound, the house ads
// and their overlay, the end-of-frame settings commit), with an in-memory settings store and a
// temporary data folder, so benchmarks and tests run the frames the game really runs.
#include "app/game.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/settings.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace app {

struct HeadlessGame {
    std::string dir;
    Options options;
    std::unique_ptr<eng::Engine> engine;

    /// `buildNow` false only asks for the scene: the first frame or the window's opening builds it.
    explicit HeadlessGame(const std::string& scene, bool buildNow = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tankline-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        options.headless = true;
        options.dataDir = dir;
        eng::setDataDir(dir);
        eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
        eng::Application::setHeadless(true);
        eng::Settings::openInMemory();
        engine = std::make_unique<eng::Engine>();
        setUpEngine(*engine, options);
        if (!engine->sceneManager().loadScene(scene)) std::abort();
        if (buildNow) engine->sceneManager().applyPendingLoad();
    }
    ~HeadlessGame() {
        engine.reset();
        eng::Analytics::shutdown();
        eng::Settings::close();
        eng::setDataDir("");
        std::filesystem::remove_all(dir);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
};

} // namespace app
