// The truck and train carousels: stepping, confirming, backing out, stats and the truck texture.
#include "menu_world.h"

#include "engine/render/material.h"
#include "engine/ui/widgets.h"
#include "game/menu/truck_texture_selection.h"
#include "game/menu/turntable.h"
#include "game/menu/weapon_selection.h"

namespace menu_test {
namespace {

// What differs between the two carousels, so one test covers both.
struct Kind {
    const char* name;
    // Zero-based: level 0 leads to the trucks and level 1 to the trains, while level 3, used
    // further down, asks for both with the trucks first.
    int level;      // a level that opens this carousel first
    int screen;
    // Ends in a slash, so a test appends a button's name to it directly.
    std::string path;
    // Address of a static of Level_Manager, so the choice can be read without the menu and
    // survives a reload of its scene.
    int* chosen;
    // The saved unlock flags count from one: the model at index 2 is unlocked by "t3" or "c3".
    const char* flagPrefix;
    // These members are pointers to UI_Handler fields, applied as `w.ui().*k.models`. They name a
    // field and not an object, so they still work on the new handler after the menu scene is
    // loaded again.
    std::vector<eng::ObjRef> UI_Handler::*models;
    eng::Ref<eng::Scrollbar> UI_Handler::*indicator;
    // Index of the last unlocked model seen, which Back returns to when the carousel is left on a
    // locked one.
    int UI_Handler::*lastUnlocked;
};
// Tests compare against the address of this object (`k == &kTrucks`) to pick the truck or train
// pop-up, so the loops go over pointers; a copy would be taken for the trains.
const Kind kTrucks{"trucks", 0, UI_Handler::TruckScreen, kScreens + "TruckSelection/", &Level_Manager::truck, "t",
                   &UI_Handler::trucks, &UI_Handler::_scrollBarT, &UI_Handler::truckIndex};
const Kind kTrains{"trains", 1, UI_Handler::TrainScreen, kScreens + "TrainSelection/", &Level_Manager::train, "c",
                   &UI_Handler::Cars, &UI_Handler::_scrollBar, &UI_Handler::shipIndex};

// Used in the MenuWorld setup step. A fresh profile has its second level locked, and the train
// carousel is reached through that level.
void openLevels() { Settings::setInt("unlockedlevel", 5); }

// Goes through every slot instead of stopping at the first active one, so two models shown
// together fail the count. With none active it returns -1, which matches no index a test expects.
int shownModel(MenuWorld& w, const Kind& k) {
    int shown = -1, count = 0;
    const auto& models = w.ui().*k.models;
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]->activeSelf()) {
            shown = int(i);
            ++count;
        }
    EXPECT_EQ(count, 1) << "exactly one model is shown";
    return shown;
}

TEST(Carousel, StepsWrapAroundAndMoveTheIndicator) {
    for (const Kind* k : {&kTrucks, &kTrains}) {
        MenuWorld w(eng::AdService::Fill::Ready, openLevels);
        w.enterLevel(k->level);
        ASSERT_EQ(w.screen(), k->screen) << k->name;
        ASSERT_EQ((w.ui().*k->models).size(), 4u);
        // Each row is the button, the index it must lead to and the indicator's value. With four
        // models the indicator reads index / 3, so Prev from 0 wraps to index 3 and 1.0, and the
        // following Next wraps back to 0 and 0.0.
        const std::vector<std::tuple<const char*, int, float>> steps = {
            {"Prev", 3, 1.0f}, {"Next", 0, 0.0f}, {"Next", 1, 1.0f / 3}, {"Next", 2, 2.0f / 3}, {"Next", 3, 1.0f},
            {"Next", 0, 0.0f}};
        for (auto [button, index, bar] : steps) {
            EXPECT_EQ(w.click(k->path + button), "");
            EXPECT_EQ(*k->chosen, index) << k->name << " " << button;
            EXPECT_EQ(shownModel(w, *k), index) << k->name;
            EXPECT_NEAR((w.ui().*k->indicator)->value(), bar, 1e-5f) << k->name;
        }
    }
}

// A model is built the first time its slot is shown, and only then.
TEST(Carousel, BuildsAModelWhenItsSlotFirstShows) {
    for (const Kind* k : {&kTrucks, &kTrains}) {
        MenuWorld w(eng::AdService::Fill::Ready, openLevels);
        const auto& models = w.ui().*k->models;
        // A slot counts as built once a Turntable sits somewhere below it. It goes on counting
        // while the slot is hidden, which is how slot 3 still reads true after the step back to
        // slot 0.
        auto built = [&] {
            std::vector<bool> b;
            for (const auto& slot : models) b.push_back(slot->getComponentInChildren<Turntable>(true) != nullptr);
            return b;
        };
        EXPECT_EQ(built(), std::vector<bool>(4, false)) << "the menu opens without them, " << k->name;
        w.enterLevel(k->level);
        EXPECT_EQ(built(), std::vector<bool>({true, false, false, false})) << k->name;
        // Prev wraps from 0 to 3 and Next returns to 0, so slot 3 is the only further one shown;
        // slots 1 and 2 must stay empty.
        EXPECT_EQ(w.click(k->path + "Prev"), "");
        EXPECT_EQ(w.click(k->path + "Next"), "");
        EXPECT_EQ(built(), std::vector<bool>({true, false, false, true})) << k->name;
        // The built() check can't tell one model from two in the same slot, so the number of
        // children is compared across a second visit.
        const size_t children = models[0]->children().size();
        EXPECT_EQ(w.click(k->path + "Prev"), "");
        EXPECT_EQ(w.click(k->path + "Next"), "");
        EXPECT_EQ(models[0]->children().size(), children) << "shown again, built once, " << k->name;
    }
}

TEST(Carousel, BackingOutRestoresTheLastUnlockedModelSeen) {
    for (const Kind* k : {&kTrucks, &kTrains}) {
        MenuWorld w(eng::AdService::Fill::Ready, [k] {
            openLevels();
            // Unlocks index 2 only. Index 0 needs no flag, and indexes 1 and 3 stay locked, which
            // gives a locked model on either side of an owned one.
            Settings::setInt(std::string(k->flagPrefix) + "3", 1);
        });
        w.enterLevel(k->level);
        EXPECT_EQ(w.click(k->path + "Next"), ""); // 1: locked
        EXPECT_EQ(w.ui().*k->lastUnlocked, 0) << k->name;
        EXPECT_EQ(w.click(k->path + "Back"), "");
        EXPECT_EQ(*k->chosen, 0) << "leaving on a locked model falls back, " << k->name;
        EXPECT_EQ(w.screen(), UI_Handler::LevelScreen);

        // The level stays selected after Back, so Select alone leads to the carousel again.
        EXPECT_EQ(w.click(kScreens + "LevelSelection/Select"), "");
        EXPECT_EQ(w.click(k->path + "Next"), "");
        EXPECT_EQ(w.click(k->path + "Next"), ""); // 2: unlocked
        EXPECT_EQ(w.click(k->path + "Next"), ""); // 3: locked
        EXPECT_EQ(w.click(k->path + "Back"), "");
        EXPECT_EQ(*k->chosen, 2) << k->name;
        EXPECT_EQ(w.count(kMainOpened), 3) << "start and both backs";

        // Back in the menu later (a new scene, the choice kept in the run state), the carousel opens
        // on the chosen model, which counts as seen.
        w.engine.loadSceneNow("MainMenu");
        w.frame();
        // The new handler starts from 0 although the kept choice is 2. Opening the carousel has to
        // raise it to 2, or the Back after the locked model 1 would fall to 0.
        EXPECT_EQ(w.ui().*k->lastUnlocked, 0);
        w.enterLevel(k->level);
        EXPECT_EQ(shownModel(w, *k), 2);
        EXPECT_NEAR((w.ui().*k->indicator)->value(), 2.0f / 3, 1e-5f);
        EXPECT_EQ(w.click(k->path + "Prev"), ""); // 1: locked
        EXPECT_EQ(w.click(k->path + "Back"), "");
        EXPECT_EQ(*k->chosen, 2) << k->name;
    }
}

// Covers both ways to gain a model while it is on show. Neither involves stepping onto it again,
// so the unlock itself must move the last unlocked index.
TEST(Carousel, BackingOutAfterBuyingOrVideoUnlockingKeepsTheNewModel) {
    for (const Kind* k : {&kTrucks, &kTrains}) {
        for (bool byVideo : {false, true}) {
            const std::string label = k->name + std::string(byVideo ? " by video" : " with coins");
            MenuWorld w(eng::AdService::Fill::None, [] {
                openLevels();
                Settings::setInt("money", 5000);
                // This counter goes by the zero-based index, unlike the flag. Three videos unlock
                // a model, so with 2 already counted for model 1 a single further one is enough.
                Settings::setInt("unlockCount1", 2);
            });
            w.enterLevel(k->level);
            EXPECT_EQ(w.click(k->path + "Next"), ""); // 1: locked
            if (byVideo) {
                const std::string popup = kPopups + (k == &kTrucks ? "TruckLocked" : "TrainLocked");
                EXPECT_EQ(w.click(k->path + "Stats/Select"), "");
                EXPECT_EQ(w.click(popup + "/Card/Watch"), "");
                // With no ad to fill the request, Watch leads to this pop-up, and the video is
                // credited by the time its Ok has been clicked.
                EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
            } else {
                EXPECT_EQ(w.click(k->path + "Stats/Buy"), "");
            }
            // Model 1 has the flag numbered 2. The rest of the test relies on this unlock, so a
            // failure stops here.
            ASSERT_EQ(Settings::getInt(std::string(k->flagPrefix) + "2"), 1) << label;
            EXPECT_EQ(w.ui().*k->lastUnlocked, 1) << label;
            // Leaving from locked model 2 makes Back choose a fallback: it must be the new model 1
            // and not model 0, where the carousel opened.
            EXPECT_EQ(w.click(k->path + "Next"), ""); // 2: locked
            EXPECT_EQ(w.click(k->path + "Back"), "");
            EXPECT_EQ(*k->chosen, 1) << label;
            EXPECT_EQ(shownModel(w, *k), 1) << label;
        }
    }
}

TEST(Carousel, ConfirmingALockedModelOpensItsPopupWithTheVideoCount) {
    for (const Kind* k : {&kTrucks, &kTrains}) {
        MenuWorld w(eng::AdService::Fill::Ready, [] {
            openLevels();
            // One video is already counted for model 2, so the pop-up must ask for 3 - 1 = 2 more.
            Settings::setInt("unlockCount2", 1);
        });
        w.enterLevel(k->level);
        w.click(k->path + "Next");
        w.click(k->path + "Next");
        EXPECT_EQ(w.click(k->path + "Stats/Select"), "");
        const std::string popup = kPopups + (k == &kTrucks ? "TruckLocked" : "TrainLocked");
        EXPECT_TRUE(w.active(popup)) << k->name;
        EXPECT_EQ(w.text(popup + "/Card/Count"), "2 more videos");
        EXPECT_EQ(w.screen(), k->screen) << "a locked model does not move on";
        EXPECT_EQ(w.count(kVehicleConfirmed), 0);
        EXPECT_EQ(w.click(popup + "/Card/Close"), "");
        EXPECT_FALSE(w.active(popup));
    }
}

// Level index 3 needs both vehicles. Back from the trains must return to the trucks and not skip
// to the levels, and confirming both must start the loading.
TEST(Carousel, TruckThenTrainLevelsGoBackThroughBothScreens) {
    MenuWorld w(eng::AdService::Fill::Ready, openLevels);
    w.enterLevel(3);
    ASSERT_EQ(w.screen(), UI_Handler::TruckScreen);
    EXPECT_EQ(w.click(kTrucks.path + "Stats/Select"), "");
    EXPECT_EQ(w.screen(), UI_Handler::TrainScreen);
    EXPECT_EQ(w.count(kVehicleConfirmed), 1);
    EXPECT_EQ(w.click(kTrains.path + "Back"), "");
    EXPECT_EQ(w.screen(), UI_Handler::TruckScreen);
    EXPECT_EQ(w.click(kTrucks.path + "Back"), "");
    EXPECT_EQ(w.screen(), UI_Handler::LevelScreen);

    EXPECT_EQ(w.click(kScreens + "LevelSelection/Select"), "");
    EXPECT_EQ(w.click(kTrucks.path + "Stats/Select"), "");
    EXPECT_EQ(w.click(kTrains.path + "Stats/Select"), "");
    EXPECT_TRUE(w.active("MenuCanvas/Loading"));
    EXPECT_EQ(w.count(kGameplayOpened), 1);
}

TEST(Carousel, TheConfirmedTruckPaintsItsTextureAndStoresIt) {
    // Unlocks the truck at index 2, so that it can be confirmed after two steps.
    MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("t3", 1); });
    auto* tex = w.ui().truckTextureSelection.get();
    ASSERT_NE(tex, nullptr);
    // The scene hands the component the liveries and the player truck's material.
    const auto liveries = tex->textures;
    // The checks below read liveries[2], so fewer than three would index past the end.
    ASSERT_GE(liveries.size(), 3u);
    ASSERT_FALSE(tex->materials.empty());
    // Holding the material itself shows that confirming repaints this shared object and does not
    // merely put another one in the list.
    const std::shared_ptr<eng::Material> livery = tex->materials[0];
    EXPECT_EQ(livery->mainTexture, liveries[0]);
    w.enterLevel(0);
    w.click(kTrucks.path + "Next");
    w.click(kTrucks.path + "Next");
    EXPECT_EQ(w.click(kTrucks.path + "Stats/Select"), "");
    EXPECT_EQ(Settings::getInt("truckTexture"), 2);
    EXPECT_EQ(livery->mainTexture, liveries[2]);

    // A later scene's texture component reads the stored choice when it starts.
    TruckTextureSelection other;
    // This component belongs to no scene, so start() is called by hand. Its fresh material has had
    // no livery from the menu, which leaves the stored index as the source of the texture.
    other.materials = {eng::Material::create("Other")};
    other.textures = liveries;
    other.start();
    EXPECT_EQ(other.materials[0]->mainTexture, liveries[2]);
    // A stored index this build has no texture for keeps the current look.
    Settings::setInt("truckTexture", 9);
    other.start();
    EXPECT_EQ(other.materials[0]->mainTexture, liveries[2]);
}

TEST(Carousel, StatBarsEaseTowardTheShownModel) {
    MenuWorld w;
    w.enterLevel(0);
    auto* stats = w.find(kTrucks.path + "Stats")->getComponent<WeaponSelection>();
    ASSERT_NE(stats, nullptr);
    w.click(kTrucks.path + "Next");
    ASSERT_GE(stats->weaponDetails.size(), 2u);
    // Copied along with its four stats before the bars are reset, as the fixed targets for both
    // checks.
    const WeaponDetails want = stats->weaponDetails[1];
    // Starting all bars from zero makes the first step predictable: a 0.02 second frame covers 4 %
    // of the way, so a stat of 50 would read 2.
    for (auto& bar : stats->details) bar->setValue(0);
    w.frame(0.02);
    const float expected[4] = {want.Hp, want.Armor, want.Speed, want.Turn};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(stats->details[i]->value(), 0.04f * expected[i], 1e-3f) << i;
    // Easing only approaches its target. At that rate four seconds leave at most about e^-8, or
    // 0.03 %, of the gap, which is under 0.05 for a stat of up to 100.
    w.seconds(4);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(stats->details[i]->value(), expected[i], 0.05f) << i;
}

TEST(WeaponSelection, PointsRotateAndTheIndexWraps) {
    WeaponSelection ws;
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    std::vector<eng::ObjRef> objs;
    for (const char* name : {"P0", "P1", "P2"}) objs.push_back(eng::ObjRef(eng::createObject(name)));
    ws.points = objs;
    ws.weapons = objs;
    ws.NextCharacter();
    // Next moves each point one place on and brings the last to the front: P0 P1 P2 becomes P2 P0
    // P1.
    EXPECT_EQ(ws.points, (std::vector<eng::ObjRef>{objs[2], objs[0], objs[1]}));
    EXPECT_EQ(Level_Manager::weapons, 1);
    // The first Prev undoes the Next, taking the index from 1 to 0. The second goes below zero and
    // wraps to 2, with the points now at P1 P2 P0.
    ws.PrevCharacter();
    ws.PrevCharacter();
    EXPECT_EQ(ws.points, (std::vector<eng::ObjRef>{objs[1], objs[2], objs[0]}));
    EXPECT_EQ(ws.currentIndex, 2) << "0 - 1 wraps to the end";
    EXPECT_EQ(Level_Manager::weapons, 2);
    // The index is static and would carry over into later tests in the same process.
    Level_Manager::weapons = 0;
}

} // namespace
} // namespace menu_test
