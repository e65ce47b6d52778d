// The menu shows what the level catalogue says and routes to the vehicles it names.
#include "menu_world.h"

#include "content/ui_kit.h"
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

// Each level's card shows the best stars saved for it ("stars" + level number), lit from the left.
TEST(MenuCatalogue, EachLevelCardShowsItsBestStars) {
    MenuWorld w(eng::AdService::Fill::Ready, [] {
        Settings::setInt("stars1", 3);
        Settings::setInt("stars2", 1);
    });
    EXPECT_EQ(w.click(kScreens + "Main/Play"), "");
    w.seconds(2.2);
    const int want[] = {3, 1, 0};
    for (int level = 0; level < 3; ++level)
        for (int k = 1; k <= 3; ++k) {
            const std::string star = kScreens + "LevelSelection/Preview/Level" + std::to_string(level + 1) +
                                     "/Picture/Stars/Star" + std::to_string(k);
            auto* img = w.find(star)->getComponent<eng::Image>();
            ASSERT_NE(img, nullptr) << star;
            EXPECT_EQ(img->color == content::ui::palette::gold, k <= want[level]) << star;
        }
}

} // namespace
} // namespace menu_test
