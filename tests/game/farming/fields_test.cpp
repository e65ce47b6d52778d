/*
 * Checks how a field and its patches move through the crop stages. FarmWorld builds a
 * Field_Manager with patches and border children, and the first frames let the field hand each
 * patch its decoration and ground material. ChangeCondition then works a single patch, which takes
 * the next look, switches itself off and reports to the field's counter and progress. SetStatus
 * instead dresses all patches in one status's look. Frames are run between steps because replaced
 * decorations go only at the end of a frame.
 */
#include "tests/support/case_name.h"
#include "tests/game/farming/farm_world.h"

#include <gtest/gtest.h>

namespace {

using farm_test::FarmWorld;

// Gives an empty name both when there is no decoration and when the object is already marked
// destroyed, so one on its way out counts as none.
std::string decoration(Crop_Entity* c) {
    eng::Object* o = c->clone.get();
    return o && !o->destroyed() ? o->name : "";
}
std::string ground(Crop_Entity* c) { return c->_meshRenderer->material->name; }

TEST(Field, StartUpGivesEveryPatchTheLookOfTheFieldsStatus) {
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Wheat, CropStatus::Riped, 3, 2);
    w.frames(2);
    // The total takes in every child: 3 patches and 2 border pieces. The loop below covers only
    // the patches.
    EXPECT_EQ(f->totalChild, 5.0f);
    ASSERT_TRUE(f->ripedObject_Clone);
    EXPECT_FALSE(f->ripedObject_Clone->activeSelf()); // the working copies wait out of sight
    for (int i = 0; i < 3; ++i) {
        Crop_Entity* c = FarmWorld::patch(f, i);
        EXPECT_EQ(c->_fieldManager.get(), f);
        EXPECT_EQ(decoration(c), "ripedDeco");
        EXPECT_TRUE(c->clone->activeInHierarchy());
        EXPECT_EQ(c->clone->parent(), c->object());
        EXPECT_EQ(ground(c), "riped");
    }
}

struct WorkCase {
    const char* name;
    CropStatus found;
    const char* decorationAfter; // "" for none
    const char* groundAfter;     // the material the status's look gave, when unchanged
};
// Without this, GoogleTest would print a failing case as raw bytes, which include pointer values.
void PrintTo(const WorkCase& c, std::ostream* os) { *os << int(c.found); }

class PatchWorked : public ::testing::TestWithParam<WorkCase> {};

// Works one of two patches and follows the effects on the patch and on the field. The second patch
// stays untouched, so the counter must read exactly 1.
TEST_P(PatchWorked, TakesTheNextLookCountsAndSwitchesOff) {
    const WorkCase& c = GetParam();
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Wheat, c.found, 2);
    w.frames(2);
    Crop_Entity* p = FarmWorld::patch(f, 0);
    p->ChangeCondition();
    w.frames(1); // the old decoration goes at the end of the frame
    EXPECT_EQ(decoration(p), c.decorationAfter);
    EXPECT_EQ(ground(p), c.groundAfter);
    if (eng::Object* d = p->clone.get()) {
        EXPECT_TRUE(d->activeInHierarchy());
        EXPECT_EQ(d->parent(), p->object());
    }
    // Counting children also catches an old decoration that is still attached but that clone no
    // longer points to.
    EXPECT_EQ(p->object()->childCount(), p->clone ? 1u : 0u); // one decoration at most
    EXPECT_EQ(f->cropStatus, c.found);                       // the field's status stays
    EXPECT_TRUE(p->Interacted);
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(f->triggerCounter, 1.0f);
    // A worked patch is worked once.
    p->ChangeCondition();
    EXPECT_EQ(f->triggerCounter, 1.0f);
}

// Not every step changes both halves of the look: a Waterd patch ends with sprayedDeco on ground
// that is still "watered", and a Riped one gets cultivatedDeco on "riped". Working a Plained or
// Cultivated patch leaves it bare.
INSTANTIATE_TEST_SUITE_P(Table, PatchWorked,
                         ::testing::Values(WorkCase{"Plained", CropStatus::Plained, "", "plowed"},
                                           WorkCase{"Plowed", CropStatus::Plowed, "seededDeco", "seeded"},
                                           WorkCase{"SowedSeeds", CropStatus::SowedSeeds, "wateredDeco", "watered"},
                                           WorkCase{"Watered", CropStatus::Waterd, "sprayedDeco", "watered"},
                                           WorkCase{"PesticideSprayed", CropStatus::Pesticide_Sprayed, "sprayedDeco", "sprayed"},
                                           WorkCase{"Ripe", CropStatus::Riped, "cultivatedDeco", "riped"},
                                           WorkCase{"Cultivated", CropStatus::Cultivated, "", "cleared"}),
                         test_support::caseName);

struct ProgressCase {
    const char* name;
    int patches, border, worked;
    float progress;
};
class FieldProgress : public ::testing::TestWithParam<ProgressCase> {};

// The rows fit a divisor of all children less 30, but no fewer than the patches, and of all
// children when there are 30 or fewer. So 130 children give 100, and 50 worked is 50%; 35 children
// give 10, not 5; with 30 children, 5 worked is 5 / 30, or 16.67%.
TEST_P(FieldProgress, IsTheShareOfPatchesAndStaysWithin100) {
    const ProgressCase& c = GetParam();
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Corn, CropStatus::Plained, c.patches, c.border);
    w.frames(1);
    for (int i = 0; i < c.worked; ++i) FarmWorld::patch(f, i)->ChangeCondition();
    // Read without another frame, so ChangeCondition has to bring the progress up to date itself.
    EXPECT_NEAR(f->CurrentProgress, c.progress, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldProgress,
                         ::testing::Values(ProgressCase{"HalfOfAHundredPatches", 100, 30, 50, 50.0f},  // 130 children: 100 patches
                                           ProgressCase{"AllOfAHundredPatches", 100, 30, 100, 100.0f},
                                           ProgressCase{"BorderLeavesFewerThanThePatches", 10, 25, 10, 100.0f},  // 35 - 30 = 5 would give 200
                                           ProgressCase{"ThirtyChildrenEachCount", 10, 20, 5, 50.0f / 3},  // 30 children: each counts, no zero divisor
                                           ProgressCase{"FewerThanThirtyChildrenEachCount", 4, 0, 1, 25.0f}),
                         test_support::caseName);    // fewer than 30: each child counts

// Patch 0 has been worked and already shows seededDeco, while patch 1 still has the Plowed look;
// both must end up the same. For patch 0 the name alone would not reveal a doubled decoration, so
// the child count matters.
TEST(Field, SetStatusGivesEveryPatchTheNewLookWorkedOrNot) {
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Wheat, CropStatus::Plowed, 2);
    w.frames(2);
    FarmWorld::patch(f, 0)->ChangeCondition(); // seeded decoration now
    w.frames(1);
    f->SetStatus(CropStatus::SowedSeeds);
    w.frames(2);
    for (int i = 0; i < 2; ++i) {
        Crop_Entity* p = FarmWorld::patch(f, i);
        EXPECT_EQ(decoration(p), "seededDeco");
        EXPECT_EQ(ground(p), "seeded");
        // The earlier stage's decoration is gone, not left under the new one.
        EXPECT_EQ(p->object()->childCount(), 1u);
    }
    EXPECT_FALSE(FarmWorld::patch(f, 0)->enabled()); // still worked: nothing switches it back on
}

TEST(Field, WithoutOnStartPatchesWaitForSetStatus) {
    FarmWorld w;
    Field_Manager* f = w.field(FarmType::Wheat, CropStatus::Riped, 2);
    // Has to be cleared before the first frame, when the field would otherwise dress its patches.
    f->OnStart = false;
    w.frames(2);
    EXPECT_FALSE(FarmWorld::patch(f, 0)->_fieldManager);
    EXPECT_FALSE(FarmWorld::patch(f, 0)->clone);
    // SetStatus must also make the link from patch to field that start-up skipped.
    f->SetStatus(CropStatus::Plained);
    w.frames(1);
    EXPECT_EQ(FarmWorld::patch(f, 1)->_fieldManager.get(), f);
    EXPECT_EQ(decoration(FarmWorld::patch(f, 1)), "clearedDeco");
}

} // namespace
