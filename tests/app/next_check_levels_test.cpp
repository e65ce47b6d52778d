// The real levels 3, 4, 8 and 9 set the limit of 7 at z = 100 and check it at z = 170, with a
// turn announced in between: the HUD names the check from the moment the limit is set, 70 m
// ahead and 2 more (the locomotive's front meets the limit's 4 m box at its near face), not only
// once the turn is passed.
#include "app/headless_game.h"
#include "engine/input/input.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace {

class NextCheckOnLevel : public testing::TestWithParam<int> {};

TEST_P(NextCheckOnLevel, NamesTheSpeedCheckFromTheLimitsSetting) {
    Level_Manager::levels = GetParam() - 1;
    Level_Manager::train = 0;
    app::HeadlessGame game("Gameplay");
    game.frames(2);
    Level_Changer* lc = Level_Changer::instance();
    ASSERT_NE(lc, nullptr);
    lc->OK_run(lc->panels[Level_Changer::BriefingPanel]);
    eng::Input::setAxisOverride("Vertical", 0.3f);
    nlohmann::json route;
    for (int i = 0; i < 60 * 60; ++i) {
        game.frames(1);
        route = game.engine->dumpState()["route"];
        if (route["setters"][0]["done"] == true) break;
    }
    eng::Input::clearOverrides();
    Level_Manager::levels = 0;
    ASSERT_EQ(route["setters"][0]["done"], true) << route.dump();
    ASSERT_EQ(route["setters"][1]["done"], false); // the turn still lies ahead
    ASSERT_TRUE(route["nextCheck"].is_string()) << route.dump();
    std::smatch m;
    const std::string line = route["nextCheck"];
    ASSERT_TRUE(std::regex_match(line, m, std::regex("Speed check 7 in (\\d+) m"))) << line;
    const int metres = std::stoi(m[1]);
    EXPECT_GE(metres, 70);
    EXPECT_LE(metres, 72);
}

INSTANTIATE_TEST_SUITE_P(Levels, NextCheckOnLevel, testing::Values(3, 4, 8, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
