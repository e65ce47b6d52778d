#pragma once
// The real "MainMenu" scene in a headless engine with an in-memory settings store, the house ad
// service and analytics written to a temporary folder. Tests press its buttons by object path,
// as a player (or a script) would.
#include "../../engine/storage/temp_folder.h"
#include "../../support/scene_paths.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/settings.h"
#include "engine/ui/ui.h"
#include "game/level/level_manager.h"
#include "game/menu/lock_handler.h"
#include "game/menu/store.h"
#include "game/menu/ui_handler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace menu_test {

using eng::Settings;

inline constexpr double kStep = 1.0 / 60.0;

// Object paths of the scene (the same ones docs/automation.md lists).
inline const std::string kScreens = "MenuCanvas/Screens/";
inline const std::string kPopups = "MenuCanvas/Popups/";

struct MenuWorld : testing_support::ScenePaths<MenuWorld> {
    testing_support::TempFolder dir;
    eng::Engine engine;
    eng::AdService* ads = nullptr;

    /// `saved` writes the values a previous run left in the store before the scene loads.
    explicit MenuWorld(eng::AdService::Fill fill = eng::AdService::Fill::Ready,
                       const std::function<void()>& saved = {}) {
        eng::setDataDir(dir.path());
        Settings::openInMemory();
        if (saved) saved();
        eng::Analytics::initialize();
        eng::Application::clearQuitRequest();
        eng::Input::reset();
        Level_Manager::levels = Level_Manager::truck = Level_Manager::train = 0;
        Level_Manager::character = Level_Manager::weapons = 0;
        ads = &eng::AdService::install(fill, /*autoClose=*/true);
        ads->initialize(true);
        content::registerScenes(engine.sceneManager());
        engine.loadSceneNow("MainMenu");
        frame();
    }
    ~MenuWorld() {
        eng::Analytics::shutdown();
        Settings::close();
        eng::setDataDir("");
    }

    void frame(double dt = kStep) { engine.frame(dt); }
    void frames(int n, double dt = kStep) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    void seconds(double s) { engine.run(s, kStep); }

    UI_Handler& ui() {
        UI_Handler* h = UI_Handler::instance();
        EXPECT_NE(h, nullptr);
        return *h;
    }
    /// Presses and releases a key over two frames (the release is what the menu reacts to).
    void tap(eng::Key k) {
        eng::Input::setKeyState(k, true);
        frame();
        eng::Input::setKeyState(k, false);
        frame();
    }
    int screen() { return ui().shownScreen(); }


    /// Names of the analytics events sent so far, in order.
    std::vector<std::string> events() {
        eng::Analytics::flush();
        std::vector<std::string> out;
        std::istringstream in(testing_support::readFile(dir / eng::Analytics::kFileName));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        return out;
    }
    int count(const std::string& event) {
        int n = 0;
        for (auto& e : events()) n += e == event;
        return n;
    }
    /// What the game asked of the ad service, in order.
    const std::vector<std::string>& adHistory() { return ads->history(); }
    int adCount(const std::string& what) {
        int n = 0;
        for (auto& h : adHistory()) n += h == what;
        return n;
    }

    /// Goes from the main screen through level selection to the first carousel of `level`.
    void enterLevel(int level) {
        EXPECT_EQ(click(kScreens + "Main/Play"), "");
        EXPECT_EQ(click(kScreens + "LevelSelection/Levels/Level" + std::to_string(level + 1)), "");
        EXPECT_EQ(click(kScreens + "LevelSelection/Select"), "");
    }
};

inline const char* kMainOpened = "UI_Navigation:Main_Menu:Screen_Opened";
inline const char* kLevelsOpened = "UI_Navigation:Level_Selection_Screen:Screen_Opened";
inline const char* kCarouselOpened = "UI_Navigation:Train_Selection:Screen_Opened";
inline const char* kVehicleConfirmed = "UI_Navigation:Level_Selection:Screen_Opened";
inline const char* kGameplayOpened = "UI_Navigation:Gameplay:Screen_Opened";

} // namespace menu_test
