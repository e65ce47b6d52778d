// The game's tables are views over the roster: they follow it when another one is handed over.
#include "content/levels/level_catalogue.h"
#include "game/level/level_manager.h"
#include "game/level/mission_description.h"
#include "game/menu/ui_handler.h"
#include "game/state/roster.h"

#include <gtest/gtest.h>

namespace {

// The roster is handed over as a whole and every table is then read back through the class that
// shows it, so a table still holding the earlier roster's values fails here.
TEST(Roster, CountsAndTablesFollowTheRosterTheyView) {
    game::Roster r;
    // Entry i gets the objective "goal i" and the reward 10 * i, so entry 10 must read "goal 10"
    // and 100. Entry 3 alone has its two vehicle flags the other way round, which shows up a
    // swapped or shifted flag.
    for (int i = 0; i < 11; ++i)
        r.levels.push_back({.title = "L", .objective = "goal " + std::to_string(i), .reward = 10 * i,
                            .vehicles = {i != 3, i == 3}, .shape = "free"});
    auto train = [](const char* key, int price) {
        game::RosterVehicle v;
        v.unlockKey = key;
        v.price = price;
        return v;
    };
    r.trains = {train("c1", 0), train("c2", 5)};
    game::setRoster(r);
    EXPECT_EQ(Level_Manager::Total_Levels, 11);
    EXPECT_EQ(Level_Manager::Total_Trains, 2);
    ASSERT_EQ(MissionDescription::Objective_Text.size(), 11u);
    EXPECT_EQ(MissionDescription::Objective_Text[10], "goal 10");
    EXPECT_EQ(MissionDescription::rewards[10], 100);
    EXPECT_TRUE(UI_Handler::levelVehicles[3].train);
    EXPECT_FALSE(UI_Handler::levelVehicles[3].truck);
    EXPECT_EQ(game::roster().trainPrices, (std::vector<int>{0, 5}));
    EXPECT_EQ(game::roster().trainKeys, (std::vector<std::string>{"c1", "c2"}));

    // Eleven levels and two trains must give way to ten and four.
    content::levels::reloadCatalogue(); // the shipped files again
    EXPECT_EQ(Level_Manager::Total_Levels, 10);
    EXPECT_EQ(Level_Manager::Total_Trains, 4);
    EXPECT_EQ(game::TruckCount{}, 4);
}

} // namespace
