/*
 * Checks how a tractor takes on, works with and puts down implements, and how the control panels
 * swap. Entering an implement's zone and pressing Mount hides the implement lying in the yard and
 * shows the tractor's own copy of it; putting it down reverses this. The tank level travels along,
 * from the implement's bar to the tractor and back. State on the tractor changes at once, while
 * the HUD indicators follow in the next frame, so those checks come after another frame.
 */
#include "tests/support/case_name.h"
#include "tests/game/farming/farm_world.h"

#include "engine/core/math.h"
#include "game/farming/construction_controls_ui.h"

#include <gtest/gtest.h>

namespace {

using farm_test::FarmWorld;

// A tractor with a body collider, and the six detached implements listed in the level
// manager's tools, each with its own fill bar.
struct Yard : FarmWorld {
    FarmingMachinery* tractor;
    eng::BoxCollider* body;
    std::vector<FarmingMachineryPart*> parts;
    // The argument limits only the level manager's tool list; the six implements themselves are
    // created in any case.
    explicit Yard(size_t tools = 6) {
        // The tractor starts at 30 and the bars of the implements at 70, so a test can tell whose
        // level was taken.
        tractor = machine(MachineType::Tractor, 30.0f);
        body = tractor->object()->addComponent<eng::BoxCollider>(glm::vec3(2.0f));
        for (int k = int(MachineType::Watering_Machine); k <= int(MachineType::Trolly); ++k) {
            eng::Object* o = eng::createObject("Tool" + std::to_string(k));
            // The implements stand 10 apart in a row, turned by 90 degrees, so that a tractor
            // taking over their heading can be noticed.
            o->transform.setPosition({float(k) * 10.0f, 0, 20});
            o->transform.setEulerAngles({0, 90, 0});
            auto* part = o->addComponent<FarmingMachineryPart>();
            part->_machineryPart = MachineType(k);
            part->localSlider = eng::createObject("Bar", o)->addComponent<eng::Slider>();
            part->localSlider->maxValue = 100.0f;
            part->localSlider->setValue(70.0f);
            parts.push_back(part);
            if (levelManager->playerTools.size() < tools) levelManager->playerTools.push_back(o);
        }
        frames(2);
    }
    // Watering_Machine has the value 2 and is created first, so type minus 2 is the index. It
    // holds only for the six implements; a tractor or harvester type would index outside the list.
    FarmingMachineryPart* part(MachineType t) { return parts[size_t(int(t) - 2)]; }
    float level() { return tractor->Storage_Percentage->_fillPercentage; }
};

TEST(Mounting, MountInsideAnImplementTakesItOnWithItsLevel) {
    Yard y;
    FarmingMachineryPart* sprayer = y.part(MachineType::Spraying_Machine);
    // Entering only makes the implement available; nothing is mounted until the button is pressed.
    sprayer->onTriggerEnter(*y.body);
    y.pressMount();
    EXPECT_EQ(y.tractor->_machineType, MachineType::Spraying_Machine);
    EXPECT_TRUE(y.tractor->isMounted);
    // A freshly mounted implement starts with its working part off, so the driver has to switch it
    // on first.
    EXPECT_FALSE(y.tractor->isReady);
    EXPECT_FALSE(sprayer->object()->activeSelf());
    EXPECT_TRUE(y.tractor->SprayingMachine.MainObject->activeSelf());
    EXPECT_FALSE(y.tractor->SprayingMachine.InteractingObject->activeSelf());
    // The tractor takes over the heading of the implement, which was set down at 90 degrees.
    EXPECT_NEAR(y.tractor->object()->transform.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(y.level(), 70.0f); // the implement's bar
    EXPECT_TRUE(y.tractor->hasStorage());
    EXPECT_TRUE(y.hudFill->object()->activeSelf());
    y.frames(1); // the indicators follow in the machine's next frame
    EXPECT_TRUE(y.hud->machineMounted->activeSelf());
}

TEST(Mounting, MountWhileDrivingPutsTheImplementDownWhereItWas) {
    Yard y;
    y.part(MachineType::Spraying_Machine)->onTriggerEnter(*y.body);
    y.pressMount();
    // The exit is called by hand, so the next press finds the tractor outside the zones and can
    // only put the sprayer down.
    y.part(MachineType::Spraying_Machine)->onTriggerExit(*y.body);
    y.tractor->ChangeMachineStatus();
    ASSERT_TRUE(y.tractor->isReady);
    // Far from the row at z = 20, so the drop position cannot be mistaken for the old place and no
    // other implement is near enough to shift it.
    y.tractor->object()->transform.setPosition({5, 0, -40});
    y.tractor->Storage_Percentage->SetMainFill(12.0f);
    y.pressMount();
    EXPECT_EQ(y.tractor->_machineType, MachineType::Tractor);
    EXPECT_FALSE(y.tractor->isMounted);
    EXPECT_FALSE(y.tractor->SprayingMachine.MainObject->activeSelf());
    eng::Object* dropped = y.part(MachineType::Spraying_Machine)->object();
    EXPECT_TRUE(dropped->activeSelf());
    // The tractor's copy is hidden by now, but its transform still tells where the implement was
    // carried.
    const glm::vec3 expected = y.tractor->SprayingMachine.MainObject->transform.position();
    EXPECT_NEAR(glm::distance(dropped->transform.position(), expected), 0.0f, 1e-4f);
    EXPECT_EQ(y.part(MachineType::Spraying_Machine)->localSlider->value(), 12.0f);
    // A bare tractor has no tank: the HUD bar goes.
    EXPECT_FALSE(y.tractor->hasStorage());
    EXPECT_FALSE(y.hudFill->object()->activeSelf());
    EXPECT_FALSE(y.hud->machineMounted->activeSelf());
    // Its working part went with it: nothing reads as ready.
    EXPECT_FALSE(y.tractor->isReady);
    y.frames(1);
    EXPECT_FALSE(y.hud->machineReady->activeSelf());
    // Mounting it again takes the level it was put down with.
    y.tractor->Storage_Percentage->SetMainFill(40.0f);
    // The tractor was set to 40 just before, so reading 12 below proves that the level came from
    // the bar of the implement.
    y.part(MachineType::Spraying_Machine)->onTriggerEnter(*y.body);
    y.pressMount();
    EXPECT_EQ(y.level(), 12.0f);
}

TEST(Mounting, MountWithNothingAroundDoesNothing) {
    Yard y;
    y.pressMount();
    EXPECT_EQ(y.tractor->_machineType, MachineType::Tractor);
    EXPECT_FALSE(y.tractor->isMounted);
    for (auto* p : y.parts) EXPECT_TRUE(p->object()->activeSelf());
}

TEST(Mounting, CarryingOneInsideAnotherSwapsThemInOneFrame) {
    Yard y;
    y.part(MachineType::Plowing_Machine)->onTriggerEnter(*y.body);
    y.pressMount();
    y.part(MachineType::Seeding_Machine)->onTriggerEnter(*y.body);
    // The button is held for exactly one frame, so putting down the plough and taking on the
    // seeder must both come from a single press.
    eng::Input::setButtonOverride("Mount", true);
    y.frames(1);
    eng::Input::setButtonOverride("Mount", false);
    y.frames(1);
    EXPECT_EQ(y.tractor->_machineType, MachineType::Seeding_Machine);
    EXPECT_TRUE(y.tractor->isMounted);
    EXPECT_TRUE(y.part(MachineType::Plowing_Machine)->object()->activeSelf());
    EXPECT_FALSE(y.part(MachineType::Seeding_Machine)->object()->activeSelf());
    EXPECT_TRUE(y.tractor->SeedingMachine.MainObject->activeSelf());
    EXPECT_FALSE(y.tractor->PlowingMachine.MainObject->activeSelf());
}

TEST(Mounting, SwitchMachinesWhileMountedOnlyDismounts) {
    Yard y;
    y.tractor->SwitchMachines(MachineType::Watering_Machine);
    // The message reaches the method by name and carries the type as an int. With the watering
    // machine mounted, the call only takes it off: the trolley it names is not mounted in its
    // place.
    y.tractor->object()->sendMessage("SwitchMachines", int(MachineType::Trolly));
    EXPECT_FALSE(y.tractor->isMounted);
    EXPECT_EQ(y.tractor->_machineType, MachineType::Tractor);
    EXPECT_FALSE(y.tractor->Trolly.MainObject->activeSelf());
}

TEST(Mounting, AShortToolListLeavesTheImplementDownInsteadOfReadingPastIt) {
    Yard y(2); // watering and spraying only
    // The trolley is the sixth implement, but the tool list holds two entries, so there is no
    // object to put down for it. Dismounting must still bring back a bare tractor.
    y.tractor->SwitchMachines(MachineType::Trolly);
    y.tractor->Dismount_Machine();
    EXPECT_EQ(y.tractor->_machineType, MachineType::Tractor);
    EXPECT_FALSE(y.tractor->isMounted);
}

struct StatusCase {
    const char* name;
    MachineType mounted; // Tractor: nothing mounted; harvesters are their own kind
    // Expected isReady after one toggle. It stays false where there is no working part to switch,
    // as with the bare tractor and the trolley.
    bool readyAfterOne;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class MachineStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(MachineStatus, WorkingPartTogglesOnlyWhereThereIsOne) {
    const StatusCase& c = GetParam();
    Yard y;
    const bool harvester = c.mounted == MachineType::Harvestor_Wheat;
    // A harvester is not an implement that can be mounted, so its type is written straight into
    // the machine.
    if (harvester) y.tractor->_machineType = c.mounted;
    else if (c.mounted != MachineType::Tractor) y.tractor->SwitchMachines(c.mounted);
    y.tractor->object()->sendMessage("ChangeMachineStatus");
    EXPECT_EQ(y.tractor->isReady, c.readyAfterOne);
    // A harvester's working part belongs to the machine itself, an implement's to its equipment
    // entry. A bare tractor has neither, and equipmentFor is not asked about it.
    eng::Object* working = harvester ? y.tractor->InteractingObject.get()
                           : isImplement(c.mounted) ? y.tractor->equipmentFor(c.mounted)->InteractingObject.get()
                                                    : nullptr;
    if (working) {
        EXPECT_EQ(working->activeSelf(), c.readyAfterOne);
    }
    y.frames(1);
    EXPECT_EQ(y.hud->machineReady->activeSelf(), c.readyAfterOne);
    // The second toggle goes back to not ready, and where there is no working part it changes
    // nothing.
    y.tractor->ChangeMachineStatus();
    EXPECT_FALSE(y.tractor->isReady);
}

INSTANTIATE_TEST_SUITE_P(Table, MachineStatus,
                         ::testing::Values(StatusCase{"BareTractor", MachineType::Tractor, false},
                                           StatusCase{"Plough", MachineType::Plowing_Machine, true},
                                           StatusCase{"Seeder", MachineType::Seeding_Machine, true},
                                           StatusCase{"Trolley", MachineType::Trolly, false},
                                           StatusCase{"Harvester", MachineType::Harvestor_Wheat, true}),
                         test_support::caseName);

TEST(ConstructionControls, SwapShowsTheDrivenVehiclesToolsAndSwapsBack) {
    FarmWorld w;
    auto* ui = eng::createObject("Controls")->addComponent<ConstructionControlsUI>();
    // Panels and vehicles are matched by index. Two panels for three vehicles leave the last
    // vehicle without one, which SwapControls must cope with.
    for (int i = 0; i < 2; ++i) ui->ConstructionControls.push_back(eng::createObject("Panel" + std::to_string(i)));
    ui->CarControl = eng::createObject("Car");
    ui->ToolsControl = eng::createObject("Tools");
    for (int i = 0; i < 3; ++i) {
        eng::Object* v = eng::createObject("Vehicle" + std::to_string(i));
        v->addComponent<eng::VehicleController>()->canControl = i == 2;
        w.levelManager->playerTrains.push_back(v);
    }
    ui->DisableAll();
    ui->SwapControls(); // the driven vehicle has no panel of its own: only the common ones switch
    EXPECT_TRUE(ui->Switched);
    EXPECT_FALSE(ui->CarControl->activeSelf());
    EXPECT_TRUE(ui->ToolsControl->activeSelf());
    ui->SwapControls();
    EXPECT_FALSE(ui->Switched);
    EXPECT_TRUE(ui->CarControl->activeSelf());
    EXPECT_FALSE(ui->ToolsControl->activeSelf());
    // Control passes from vehicle 2 to vehicle 1 so that just one is driven; the next swap must
    // look the driven vehicle up again and show panel 1.
    w.levelManager->playerTrains[2]->getComponent<eng::VehicleController>()->canControl = false;
    w.levelManager->playerTrains[1]->getComponent<eng::VehicleController>()->canControl = true;
    ui->SwapControls();
    EXPECT_TRUE(ui->ConstructionControls[1]->activeSelf());
    EXPECT_FALSE(ui->ConstructionControls[0]->activeSelf());
}

// A part that switched itself off for a tractor that did not take it on was gone for good: the
// tractor not being driven, or still carrying another one.
TEST(Mounting, OnlyTheDrivenTractorTakesAnImplementOnAndNoneIsLost) {
    for (const bool carrying : {false, true}) {
        SCOPED_TRACE(carrying ? "carrying the seeder" : "bare");
        Yard y;
        if (carrying) {
            y.part(MachineType::Seeding_Machine)->onTriggerEnter(*y.body);
            y.pressMount();
            y.part(MachineType::Seeding_Machine)->onTriggerExit(*y.body);
        }
        FarmingMachineryPart* plough = y.part(MachineType::Plowing_Machine);
        plough->onTriggerEnter(*y.body);
        // Control is taken away after the plough's zone was entered, so the plough still knows the
        // tractor when Mount is pressed and has to notice that it is not driven.
        y.tractor->getComponent<eng::VehicleController>()->canControl = false; // another machine is driven
        y.pressMount();
        EXPECT_TRUE(plough->object()->activeSelf());
        // A tractor that is not driven ignores the press altogether: it neither takes on the
        // plough nor puts down the seeder it carries.
        EXPECT_EQ(y.tractor->isMounted, carrying);
        EXPECT_EQ(y.tractor->_machineType, carrying ? MachineType::Seeding_Machine : MachineType::Tractor);
    }
}

TEST(Mounting, AnImplementPutDownInsideAnothersSpotIsMovedClear) {
    Yard y;
    y.part(MachineType::Seeding_Machine)->onTriggerEnter(*y.body);
    y.pressMount();
    y.part(MachineType::Seeding_Machine)->onTriggerExit(*y.body);
    // Back the tractor up so the seeder on its hitch stands where the plough lies.
    eng::Object* plough = y.part(MachineType::Plowing_Machine)->object();
    // The offset from tractor to hitch stays valid after the move, because only the position
    // changes and not the heading. Placing the tractor at plough minus offset puts the seeder
    // exactly on the plough.
    const glm::vec3 hitch = y.tractor->SeedingMachine.MainObject->transform.position() - y.tractor->object()->transform.position();
    y.tractor->object()->transform.setPosition(plough->transform.position() - hitch);
    y.pressMount();
    ASSERT_FALSE(y.tractor->isMounted);
    eng::Object* seeder = y.part(MachineType::Seeding_Machine)->object();
    EXPECT_TRUE(seeder->activeSelf());
    // The other implements are checked too, not just the plough: moving clear of one must not end
    // up too close to its neighbour in the row.
    for (FarmingMachineryPart* other : y.parts) {
        if (other->object() == seeder) continue;
        glm::vec3 d = other->object()->transform.position() - seeder->transform.position();
        // Only the distance on the ground counts; a seeder lifted above the plough would not be
        // clear of it.
        d.y = 0;
        EXPECT_GE(glm::length(d), 6.0f - 1e-3f) << other->object()->name;
    }
}

} // namespace
