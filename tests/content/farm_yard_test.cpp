// The farm yard's scripted tour runs headless through the game binary: mount the seeder, sow a
// row, refill at the supply point, drop the seeder; every step is checked by the script.
#include "content/farm_yard/field_seasons.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/core/math.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/field_manager.h"
#include "game/farming/fill_percentage.h"
#include "game/hud/hud_controller.h"
#include "game/hud/truck_speed_text.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

TEST(FarmYard, TourMountsWorksFillsAndDrops) {
    testing_support::TempFolder t;
    const std::string err = t / "stderr.txt";
    const std::string cmd = std::string(TANKLINE_BIN) + " --headless --scene farm-yard --data-dir " + (t / "data") +
                            " --script " + TANKLINE_CONTENT_DIR + "/farm_yard/farm_yard_tour.script 2>" + err +
                            " >/dev/null";
    const int st = std::system(cmd.c_str());
    std::ifstream f(err);
    std::stringstream ss;
    ss << f.rdbuf();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << ss.str().substr(ss.str().size() > 2000 ? ss.str().size() - 2000 : 0);
}

// What the HUD says in the yard follows the machine being driven and the stage each field is in.
TEST(FarmYard, TheHudFollowsTheDrivenMachineAndEachFieldsStage) {
    eng::Input::reset();
    eng::Engine engine;
    content::registerScenes(engine.sceneManager());
    ASSERT_TRUE(engine.loadSceneNow("farm-yard"));
    eng::Scene& s = *eng::activeScene();
    eng::Object* strip = s.find("HUD/FieldProgress");
    auto* readout = s.findObjectOfType<TruckSpeedText>();
    ASSERT_TRUE(strip && readout && vHUDController::instance());
    const auto line = [&] { return strip->getComponentInChildren<eng::Text>()->text; };
    const auto speed = [&] { return readout->text->text; };
    eng::Slider* bar = vHUDController::instance()->fillPercentage.get();
    ASSERT_NE(bar, nullptr);
    const auto tab = [&] {
        eng::Input::setKeyState(eng::Key::Tab, true);
        engine.frame(1.0 / 60);
        eng::Input::setKeyState(eng::Key::Tab, false);
        engine.frame(1.0 / 60);
    };
    engine.run(1.2, 1.0 / 60);
    EXPECT_EQ(line().substr(0, 26), "Wheat ploughed, sowing 0% ");

    // The whole wheat field sown: the next stage starts from nothing.
    Field_Manager* wheat = s.find("WheatField")->getComponent<Field_Manager>();
    for (int i = 0; i < 100; ++i) wheat->TaskCompletion();
    engine.run(1.1, 1.0 / 60);
    EXPECT_EQ(line().substr(0, 26), "Wheat seeded, watering 0% ");
    for (int i = 0; i < 10; ++i) wheat->TaskCompletion();
    engine.run(1.1, 1.0 / 60);
    EXPECT_EQ(line().substr(0, 27), "Wheat seeded, watering 10% ");

    // The bare tractor has no tank; the harvester has one, and it drives away.
    EXPECT_FALSE(bar->object()->activeSelf());
    tab();
    EXPECT_TRUE(bar->object()->activeSelf());
    EXPECT_EQ(bar->value(), 10.0f) << "the harvester's own level";
    eng::Input::setAxisOverride("Vertical", 1.0f);
    engine.run(3.0, 1.0 / 60);
    eng::Input::setAxisOverride("Vertical", 0.0f);
    const float kmh = s.find("Harvester")->getComponent<eng::VehicleController>()->speed();
    ASSERT_GT(kmh, 3.0f);
    EXPECT_EQ(speed(), eng::formatDigits(kmh, 3));
    tab();
    EXPECT_FALSE(bar->object()->activeSelf());
    EXPECT_EQ(speed(), "000") << "the tractor stands";
    eng::Input::reset();
}

} // namespace
