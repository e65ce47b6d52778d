// The level manager on the real gameplay scene: banners, control panels, arrows and the calls
// that come before their state exists.
#include "level_world.h"

#include "engine/core/log.h"
#include "game/level/directional_arrow.h"

namespace level_test {
namespace {

// Drives the level manager through its public calls and reads the outcome back from the scene:
// active objects by path, label text, log lines, ad history and stored settings. Each test builds
// its own LevelWorld, which resets the static level and vehicle indices and opens in-memory
// settings, then closes the briefing with start() before calling the manager. Effects that need
// time are checked after stepping frames, so the order of call, frame and expectation matters.
TEST(LevelManager, TheBannerTypesItsObjectiveAndGivesBackThePanelShownBeforeIt) {
    for (bool train : {false, true}) {
        SCOPED_TRACE(train ? "driving the train" : "driving the truck");
        LevelWorld w(0);
        w.start();
        Level_Manager& lm = w.lm();
        if (train) lm.Change_Truck_To_Train();
        const std::string driven = train ? "LevelCanvas/TrainControls" : "LevelCanvas/TruckControls";
        const std::string other = train ? "LevelCanvas/TruckControls" : "LevelCanvas/TrainControls";
        lm.ShowUI_Banners("Go", "", "done");
        w.frame();
        EXPECT_FALSE(w.active(driven)) << "hidden while the objective types";
        EXPECT_EQ(w.text("LevelCanvas/ObjectiveBanner/Text"), "G");
        // One frame has typed one letter; 0.1 s is about six more frames of 1/64 s, enough for the
        // second.
        w.seconds(0.1);
        EXPECT_EQ(w.text("LevelCanvas/ObjectiveBanner/Text"), "Go");
        w.seconds(2.1);
        EXPECT_TRUE(w.active(driven));
        EXPECT_FALSE(w.active(other));
        EXPECT_FALSE(w.active("LevelCanvas/ObjectiveBanner"));
        EXPECT_TRUE(lm.UI_updated);
    }
}

TEST(LevelManager, TheHudNamesTheVehicleBeingDriven) {
    LevelWorld w(0);
    w.start();
    // Appends the vehicle name to the path, so "Truck" looks up HUD/SelectedTruck.
    auto shown = [&](const char* v) { return w.active(std::string("HUD/Selected") + v); };
    EXPECT_TRUE(shown("Truck"));
    w.lm().Change_Truck_To_Train();
    EXPECT_TRUE(shown("Train"));
    EXPECT_FALSE(shown("Truck"));
    w.lm().Change_Train_To_Truck();
    EXPECT_TRUE(shown("Truck"));
    EXPECT_FALSE(shown("Train"));
}

TEST(LevelManager, ArrowsTurnAboutTheVerticalOnlyAndSwitchOffWhenTheirTargetGoes) {
    LevelWorld w(0);
    w.start();
    DirectionalArrow* arrow = w.lm().directionalArrow.at(0).get();
    ASSERT_NE(arrow, nullptr);
    eng::Object* target = eng::createObject("Target");
    const glm::vec3 from = arrow->transform().position();
    // The offset (10, 30, 0) flattens to the direction (1, 0, 0). An arrow that also pitched would
    // have a forward x of about 0.32 and y of about 0.95, failing both checks below.
    target->transform.setPosition(from + glm::vec3(10.0f, 30.0f, 0.0f)); // to the right and far above
    w.lm().UpdateDirectionalArrow(eng::ObjRef(target));
    w.frame();
    ASSERT_TRUE(arrow->object()->activeSelf());
    const glm::vec3 f = arrow->transform().forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    eng::destroy(target);
    w.frames(2);
    EXPECT_FALSE(arrow->object()->activeSelf());
}

// Counts the calls reaching the object it sits on; the manager is never handed the probe, only the
// vehicle carrying it.
struct MachineProbe : eng::Behaviour<MachineProbe> {
    int calls = 0;
    void ChangeMachineStatus() { ++calls; }
    static void describe(eng::Ops<MachineProbe>& o) { o.op("ChangeMachineStatus", &MachineProbe::ChangeMachineStatus); }
};

TEST(LevelManager, MachineCallsGoToTheVehicleDrivenAndEarlyCallsDoNoHarm) {
    LevelWorld w(0);
    w.start();
    Level_Manager& lm = w.lm();
    auto* truck = lm.playerVehicle->addComponent<MachineProbe>();
    auto* train = lm.playerTrains.at(0)->addComponent<MachineProbe>();
    lm.ActivateMachine();
    lm.playerTrains.at(0)->setActive(true); // as a train mission does
    lm.Change_Truck_To_Train();
    lm.ActivateMachine();
    lm.ActivateMachine();
    // One call came before the switch and two after, so unequal totals expose a call sent to the
    // wrong vehicle or to both.
    EXPECT_EQ(truck->calls, 1);
    EXPECT_EQ(train->calls, 2);
    // Emptied first so that the message matched below can only come from the early damage call.
    eng::clearLog();
    lm.ShowDamageOnCanvas(12, {0, 0, 0}); // before Load_CanvasPrefabs
    EXPECT_TRUE(eng::logContains("not prepared"));
    lm.CycleVehicles(9);
    // The out-of-range 9 must leave the index at the 0 set by LevelWorld.
    EXPECT_EQ(Level_Manager::train, 0);
    lm.Load_CanvasPrefabs();
    lm.ShowDamageOnCanvas(12, {0, 0, 0});
    w.frame();
}

TEST(LevelManager, UnlockEverythingGrantsAtOnceAndOtherVideosStartNoVideoOfItsOwn) {
    for (auto fill : {eng::AdService::Fill::Ready, eng::AdService::Fill::None}) {
        const bool ready = fill == eng::AdService::Fill::Ready;
        SCOPED_TRACE(ready ? "video ready" : "no video");
        // A fresh world per pass starts with new settings, so the second pass cannot succeed on
        // values stored by the first.
        LevelWorld w(0, fill);
        w.start();
        // A video that some other component asked for completes first: the manager stays out of it.
        w.ads->rewardedVideoCompleted.post();
        w.frames(2);
        EXPECT_TRUE(w.ads->history().back() == "hide-banner") << w.ads->history().back();
        w.lm().UnlockAllGame();
        w.frame();
        // Only this panel depends on the ad fill; the grants below are expected in both passes.
        EXPECT_EQ(w.active(kPanels + "VideoNotAvailable"), !ready);
        EXPECT_EQ(Settings::getInt("everythingUnlocked"), 1);
        EXPECT_EQ(Settings::getInt("unlockedlevel"), 10);
        EXPECT_EQ(Settings::getInt("c4"), 1);
    }
}

} // namespace
} // namespace level_test
