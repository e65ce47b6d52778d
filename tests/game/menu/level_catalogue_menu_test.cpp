// The menu shows what the level catalogue says and routes to the vehicles it names.
#include "menu_world.h"

#include "tests/support/free_levels.h"

namespace menu_test {
namespace {

TEST(MenuCatalogue, TheLevelScreenAndItsRoutingComeFromTheCatalogue) {
    testing_support::FreeLevels files([](nlohmann::json& j) {
        j["levels"][0]["title"] = "PIPELINE TEST";
        j["levels"][0]["reward"] = 50;
        j["levels"][0]["vehicles"] = {"train"};
    });
    MenuWorld w;
    const std::string card = kScreens + "LevelSelection/Preview/Level1/";
    EXPECT_EQ(w.text(card + "Name"), "LEVEL 1  PIPELINE TEST");
    EXPECT_EQ(w.text(card + "Picture/Reward/Amount"), "+750"); // the mission's 700 and the reward
    w.enterLevel(0);
    EXPECT_EQ(w.screen(), UI_Handler::TrainScreen);
}

} // namespace
} // namespace menu_test
