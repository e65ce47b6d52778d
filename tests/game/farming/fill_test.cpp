/*
 * Checks how farm machines work crop patches and how their tank level moves, in a small world
 * stepped frame by frame. A contact is made by calling onTriggerEnter with a collider; a worked
 * patch raises its field's counter and gives the machine's Fill_Percentage a new mark, which the
 * following frames approach. The mark can therefore be read right after a contact, but the level
 * only after frames have run. Storage points move the same level, and the level in turn decides
 * whether a working volume may work a patch or show its effect.
 */
#include "tests/support/case_name.h"
#include "tests/game/farming/farm_world.h"

#include "game/farming/storage_scripts.h"

#include "engine/particles/particle_emitter.h"

#include <gtest/gtest.h>

namespace {

using farm_test::FarmWorld;

struct FarmingCase {
    const char* name;
    MachineType machine;
    FarmType farm;
    CropStatus status;
    // True when the contact counts: the patch is marked Interacted and its field's counter goes
    // from 0 to 1.
    bool works;
    // Kept apart from works because watering, spraying and seeding do work a patch yet leave the
    // trigger's particle object off.
    bool particle;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const FarmingCase& c, std::ostream* os) { *os << c.name; }

class FarmingTriggerTable : public ::testing::TestWithParam<FarmingCase> {};

TEST_P(FarmingTriggerTable, WorksThePatchesOfItsStageOnly) {
    const FarmingCase& c = GetParam();
    FarmWorld w;
    Field_Manager* f = w.field(c.farm, c.status, 2);
    // A half-full tank is neither full nor empty, so the level cannot be the reason a patch is
    // refused.
    FarmingMachinery* m = w.machine(c.machine, 50.0f);
    FarmingTrigger* t = w.workingVolume(m);
    w.frames(2);
    Crop_Entity* p = FarmWorld::patch(f, 0);
    // The callback is called directly with the patch's collider, so the machine need not be driven
    // onto the patch.
    t->onTriggerEnter(*p->getComponent<eng::BoxCollider>());
    // The touched patch is recorded even in the rows where it is not worked.
    EXPECT_EQ(t->_crop.get(), p);
    EXPECT_EQ(p->Interacted, c.works);
    EXPECT_EQ(f->triggerCounter, c.works ? 1.0f : 0.0f);
    EXPECT_EQ(t->particle->activeSelf(), c.particle);
    // The fill mark moves for a worked patch of a machine with a tank.
    const bool fills = c.works && m->hasStorage();
    // The mark lies a quarter of the factor away from the level: 50 + 0.5 * 0.25 = 50.125. Its
    // direction comes from the volume's factor and not from the kind of machine, so the watering
    // row expects a rise too.
    EXPECT_EQ(m->Storage_Percentage->nextMark, fills ? 50.125f : 50.0f);
    // Having a tank is not enough to bring up the HUD bar: a corn harvester on freshly sown corn
    // must leave it hidden.
    EXPECT_EQ(w.hudFill->object()->activeSelf(), fills);
}

// The working rows pair a machine with the one stage it takes: cleared ground is ploughed,
// ploughed ground seeded, seeds watered, watered crops sprayed, ripe crops harvested and harvested
// ground cleared. Harvesters must also match the crop, hence the wheat harvester on ripe corn that
// does nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FarmingTriggerTable,
    ::testing::Values(
        FarmingCase{"WheatHarvesterRipeWheat", MachineType::Harvestor_Wheat, FarmType::Wheat, CropStatus::Riped, true, true},
        FarmingCase{"WheatHarvesterRipeCorn", MachineType::Harvestor_Wheat, FarmType::Corn, CropStatus::Riped, false, false},
        FarmingCase{"CornHarvesterRipeCorn", MachineType::Harvestor_Corn, FarmType::Corn, CropStatus::Riped, true, true},
        FarmingCase{"CornHarvesterSeededCorn", MachineType::Harvestor_Corn, FarmType::Corn, CropStatus::SowedSeeds, false, false},
        FarmingCase{"WatererSeeded", MachineType::Watering_Machine, FarmType::Corn, CropStatus::SowedSeeds, true, false},
        FarmingCase{"SprayerWatered", MachineType::Spraying_Machine, FarmType::Wheat, CropStatus::Waterd, true, false},
        FarmingCase{"SprayerSprayed", MachineType::Spraying_Machine, FarmType::Wheat, CropStatus::Pesticide_Sprayed, false, false},
        FarmingCase{"PloughCleared", MachineType::Plowing_Machine, FarmType::Wheat, CropStatus::Plained, true, true},
        FarmingCase{"ClearerHarvested", MachineType::Plaining_Machine, FarmType::Wheat, CropStatus::Cultivated, true, true},
        FarmingCase{"SeederPlowed", MachineType::Seeding_Machine, FarmType::Corn, CropStatus::Plowed, true, false},
        FarmingCase{"SeederCleared", MachineType::Seeding_Machine, FarmType::Corn, CropStatus::Plained, false, false},
        FarmingCase{"TrolleyRipe", MachineType::Trolly, FarmType::Wheat, CropStatus::Riped, false, false},
        FarmingCase{"TractorCleared", MachineType::Tractor, FarmType::Wheat, CropStatus::Plained, false, false},
        FarmingCase{"NoneRipe", MachineType::None, FarmType::Wheat, CropStatus::Riped, false, false}),
    test_support::caseName);

TEST(FarmingTrigger, FullCollectorAndEmptySpenderLeavePatchesAlone) {
    FarmWorld w;
    Field_Manager* ripe = w.field(FarmType::Wheat, CropStatus::Riped, 2);
    Field_Manager* wet = w.field(FarmType::Wheat, CropStatus::Waterd, 2);
    // 99.5 already counts as full and the sprayer's 0.99 as empty, so both must refuse their patch
    // although neither is exactly at its limit.
    FarmingMachinery* harvester = w.machine(MachineType::Harvestor_Wheat, 99.5f, "CombineHarvestor");
    FarmingTrigger* header = w.workingVolume(harvester, true, 0.5f);
    FarmingMachinery* sprayer = w.machine(MachineType::Spraying_Machine, 0.99f);
    // A spender is set up with false and a negative factor, a collector like the harvester with
    // true and a positive one.
    FarmingTrigger* nozzles = w.workingVolume(sprayer, false, -0.5f);
    w.frames(2);
    header->onTriggerEnter(*FarmWorld::patch(ripe, 0)->getComponent<eng::BoxCollider>());
    nozzles->onTriggerEnter(*FarmWorld::patch(wet, 0)->getComponent<eng::BoxCollider>());
    EXPECT_EQ(ripe->triggerCounter + wet->triggerCounter, 0.0f);
    // Just under full (98.5 rounds to the even 98) and just at 1: both work.
    harvester->Storage_Percentage->_fillPercentage = 98.5f;
    sprayer->Storage_Percentage->_fillPercentage = 1.0f;
    // The second patch of each field is used, so the earlier refused contact with the first one
    // has no part in the result.
    header->onTriggerEnter(*FarmWorld::patch(ripe, 1)->getComponent<eng::BoxCollider>());
    nozzles->onTriggerEnter(*FarmWorld::patch(wet, 1)->getComponent<eng::BoxCollider>());
    EXPECT_EQ(ripe->triggerCounter, 1.0f);
    EXPECT_EQ(wet->triggerCounter, 1.0f);
}

TEST(FarmingTrigger, DustShowsForItsTimeAfterEachPass) {
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Wheat, CropStatus::Plained, 2);
    FarmingTrigger* plough = w.workingVolume(w.machine(MachineType::Plowing_Machine));
    w.frames(2);
    plough->onTriggerEnter(*FarmWorld::patch(f, 0)->getComponent<eng::BoxCollider>());
    w.frames(50); // 0.83 s
    EXPECT_TRUE(plough->particle->activeSelf());
    // Together 62 frames, about 1.03 s at 60 frames a second, so the dust has to go off between
    // 0.83 s and here.
    w.frames(12);
    EXPECT_FALSE(plough->particle->activeSelf());
}

struct StepCase {
    const char* name;
    float level;
    float factor;       // one Update_Percentage request
    float levelAfter;   // after enough frames to settle
    // The level moves in steps, so reading it after fewer frames could catch it on its way to the
    // mark.
    int framesToSettle;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FillSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FillSteps, ReachTheirMarkAndHoldIt) {
    const StepCase& c = GetParam();
    FarmWorld w;
    // The machine must be one with a tank, because the level of a machine without one does not
    // move on a request.
    FarmingMachinery* m = w.machine(MachineType::Seeding_Machine, c.level);
    w.frames(1);
    Fill_Percentage* fill = m->Storage_Percentage.get();
    fill->Update_Percentage(c.factor);
    w.frames(c.framesToSettle);
    EXPECT_NEAR(fill->_fillPercentage, c.levelAfter, 1e-4f);
    w.frames(60); // and it stays there
    EXPECT_NEAR(fill->_fillPercentage, c.levelAfter, 1e-4f);
    // The mark is held to the range 0 to 100: from 0.1 a factor of -1 would lead to -0.15, and the
    // level must stop at 0 instead.
    EXPECT_GE(fill->_fillPercentage, 0.0f);
    EXPECT_LE(fill->_fillPercentage, 100.0f);
}

// A mark is the level plus a quarter of the factor, so 9 leads from 50 to 52.25 and -9 to 47.75.
// The last step must land on the mark and not pass it, whatever the size of the factor.
INSTANTIATE_TEST_SUITE_P(
    Table, FillSteps,
    ::testing::Values(StepCase{"UpHalf", 50, 0.5f, 50.125f, 2},  // a step of 0.05, then the snap
                      StepCase{"UpOne", 50, 1.0f, 50.25f, 3},    // two steps of 0.1, then the snap
                      StepCase{"DownOne", 50, -1.0f, 49.75f, 3},
                      StepCase{"StorageFactorStopsAtItsMark", 50, 2.0f, 50.5f, 3},
                      StepCase{"LargeFactorStopsAtItsMark", 50, 9.0f, 52.25f, 3},
                      StepCase{"LargeDrainStopsAtItsMark", 50, -9.0f, 47.75f, 3},
                      StepCase{"FullStaysFull", 100, 1.0f, 100.0f, 3},
                      StepCase{"NearEmptyDrainsToZero", 0.1f, -1.0f, 0.0f, 3}),
                         test_support::caseName);

TEST(FillLevel, SetMainFillHoldsTheNewLevelUntilTheNextRequest) {
    FarmWorld w;
    FarmingMachinery* m = w.machine(MachineType::Watering_Machine, 50.0f);
    w.frames(1);
    Fill_Percentage* fill = m->Storage_Percentage.get();
    // Setting the level has to drop the pending mark as well. If the mark of 50.25 survived, 80
    // would lie past it and 20 would climb towards it.
    for (float set : {80.0f, 20.0f}) { // beyond the old mark and behind it
        fill->Update_Percentage(1.0f); // mark 50.25, going up
        fill->SetMainFill(set);        // a mounted implement's level
        EXPECT_EQ(w.hudFill->value(), set);
        // At 0.1 a frame the way from 20 to 50.25 takes about 303 frames, so 400 are enough to
        // expose a mark that was left behind.
        w.frames(400);
        EXPECT_EQ(fill->_fillPercentage, set); // no tank fills or empties itself
        fill->SetMainFill(50.0f);
    }
    // A request made after SetMainFill starts from the new level: 50 - 0.25 = 49.75.
    fill->Update_Percentage(-1.0f);
    w.frames(5);
    EXPECT_NEAR(fill->_fillPercentage, 49.75f, 1e-4f);
}

TEST(FillLevel, OnlyTheDrivenMachineWithATankMoves) {
    FarmWorld w;
    FarmingMachinery* parked = w.machine(MachineType::Spraying_Machine, 50.0f);
    // canControl is what makes a machine the driven one; with it off, the request below must not
    // move the level.
    parked->getComponent<eng::VehicleController>()->canControl = false;
    FarmingMachinery* plough = w.machine(MachineType::Plowing_Machine, 50.0f);
    w.frames(1);
    parked->Storage_Percentage->Update_Percentage(1.0f);
    plough->Storage_Percentage->Update_Percentage(1.0f);
    w.frames(10);
    EXPECT_EQ(parked->Storage_Percentage->_fillPercentage, 50.0f);
    EXPECT_EQ(plough->Storage_Percentage->_fillPercentage, 50.0f);
}

TEST(FillLevel, FullAndEmptyRoundAsTheyShould) {
    FarmWorld w;
    Fill_Percentage* f = w.machine(MachineType::Harvestor_Corn)->getComponent<Fill_Percentage>();
    // Each entry is a level with its expected IsComplete and IsEmpty. Full is decided by rounding,
    // so 99.5 passes and 99.49 does not, while empty means anything below 1.
    const std::pair<float, std::pair<bool, bool>> cases[] = {
        {99.5f, {true, false}}, {99.49f, {false, false}}, {98.5f, {false, false}},
        {0.99f, {false, true}}, {1.0f, {false, false}}, {0.0f, {false, true}}};
    for (auto [level, expect] : cases) {
        f->_fillPercentage = level;
        EXPECT_EQ(f->IsComplete(), expect.first) << level;
        EXPECT_EQ(f->IsEmpty(), expect.second) << level;
    }
}

struct StorageCase {
    const char* name;
    bool supplier;
    const char* vehicleTag;
    bool driven;
    // Expected change of the level in one frame, negative for a drain; zero marks the rows the
    // point must ignore.
    float perFrame;
};
void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.name; }

class StoragePoint : public ::testing::TestWithParam<StorageCase> {};

TEST_P(StoragePoint, SuppliesOrDrainsEachFrameWhileTheDrivenVehicleStays) {
    const StorageCase& c = GetParam();
    FarmWorld w;
    eng::Object* point = eng::createObject("Point");
    auto* ss = point->addComponent<StorageScripts>();
    ss->isSupplier = c.supplier;
    ss->localSlider = eng::createObject("Sign", point)->addComponent<eng::Slider>();
    // The tractor rows use a watering machine because a bare tractor has no tank to fill. Any
    // other tag, \"Player\" included, gets a harvester, so there only the tag can be the reason
    // for being ignored.
    const MachineType type = std::string(c.vehicleTag) == "Tractor" ? MachineType::Watering_Machine
                                                                     : MachineType::Harvestor_Wheat;
    FarmingMachinery* m = w.machine(type, 50.0f, c.vehicleTag);
    m->getComponent<eng::VehicleController>()->canControl = c.driven;
    auto* body = m->object()->addComponent<eng::BoxCollider>(glm::vec3(2.0f));
    w.frames(2);
    ss->onTriggerEnter(*body);
    w.frames(10);
    // Ten frames at 0.2 lead from 50 to 52, or to 48 at a drain point.
    EXPECT_NEAR(m->Storage_Percentage->_fillPercentage, 50.0f + 10 * c.perFrame, 1e-3f);
    ss->onTriggerExit(*body);
    const float left = m->Storage_Percentage->_fillPercentage;
    // Leaving does not cancel the last request. A factor of 2 puts the mark at most 0.5 ahead,
    // which is the slack allowed here; a parked vehicle had no request and must not move at all.
    w.frames(10);
    // Once it leaves the level stops at the last mark, within one step of where it was.
    EXPECT_NEAR(m->Storage_Percentage->_fillPercentage, left, c.driven ? 0.5f : 0.0f);
    EXPECT_FALSE(ss->enterTransfrom);
    // A drain point shows its sign from the start and leaving does not hide it.
    if (!c.supplier) {
        EXPECT_TRUE(ss->localSlider->object()->activeSelf());
    }
}

// The tractor appears at both kinds of point, which shows that the direction comes from isSupplier
// and not from the vehicle.
INSTANTIATE_TEST_SUITE_P(Table, StoragePoint,
                         ::testing::Values(StorageCase{"SupplyTractor", true, "Tractor", true, 0.2f},
                                           StorageCase{"DrainHarvester", false, "CombineHarvestor", true, -0.2f},
                                           StorageCase{"DrainTractor", false, "Tractor", true, -0.2f},
                                           StorageCase{"ParkedStaysStill", true, "Tractor", false, 0.0f},
                                           StorageCase{"OtherTagIgnored", true, "Player", true, 0.0f}),
                         test_support::caseName);

TEST(FarmingTrigger, AnEmptySpenderStopsItsEffectUntilFilledAgain) {
    FarmWorld w;
    FarmingMachinery* sprayer = w.machine(MachineType::Spraying_Machine, 0.5f);
    FarmingTrigger* nozzles = w.workingVolume(sprayer, false, -0.5f);
    // The emitter hangs below the working volume's object, and it is this child that the volume
    // switches with the tank level.
    auto* spray = eng::createObject("Spray", nozzles->object())->addComponent<eng::ParticleEmitter>();
    FarmingMachinery* harvester = w.machine(MachineType::Harvestor_Wheat, 0.0f, "CombineHarvestor");
    FarmingTrigger* header = w.workingVolume(harvester, true, 0.5f);
    auto* chaff = eng::createObject("Chaff", header->object())->addComponent<eng::ParticleEmitter>();
    w.frames(2);
    EXPECT_FALSE(spray->emitting) << "an empty tank draws no spray";
    EXPECT_TRUE(chaff->emitting) << "a collector's effect does not hang on its tank";
    sprayer->Storage_Percentage->SetMainFill(40.0f);
    // The effect is updated in a frame and not by SetMainFill itself, so one frame has to pass
    // before the check.
    w.frames(1);
    EXPECT_TRUE(spray->emitting);
}

} // namespace
