// Buying models with coins and unlocking them with three videos.
#include "menu_world.h"

#include "engine/core/log.h"

namespace menu_test {
namespace {

// These tests drive the real menu scene through MenuWorld: each one seeds the settings store,
// walks to a vehicle carousel, presses buttons by object path and then reads back settings,
// visible objects and ad requests. A Kind holds what differs between trucks and trains, so one
// test body can run for both. Ownership is a saved flag per model, which either enough coins or a
// video counter can set. The counter belongs to the model index and not to the vehicle, so
// progress made on a train also counts for the truck with the same index.
struct Kind {
    const char* name;
    int level;
    std::string path;
    std::string flag;     // the unlock key of model 1
    int price;            // of model 1
    const char* popup;    // lock pop-up
    const char* noCoins;  // not-enough-coins pop-up
};
// The paths build on kScreens, an inline constant defined earlier in the header, so it is already
// constructed when these globals are initialised.
const Kind kTruck{"truck", 0, kScreens + "TruckSelection/", "t2", 1000, "TruckLocked", "TruckNoCoins"};
// Level index 1 leads to the trains and is locked on a fresh install, so tests that use kTrain
// must first raise "unlockedlevel" above 1.
const Kind kTrain{"train", 1, kScreens + "TrainSelection/", "c2", 1400, "TrainLocked", "TrainNoCoins"};

// Opens the carousel of `k` on model 1 (locked on a fresh install).
void onModelOne(MenuWorld& w, const Kind& k) {
    w.enterLevel(k.level);
    // The carousel opens on model 0, so one step forward reaches model 1. An empty string from
    // click() means the press was accepted.
    EXPECT_EQ(w.click(k.path + "Next"), "");
}

TEST(Locks, ALockedModelShowsItsPriceAndBuyButtonAnUnlockedOneNeither) {
    for (const Kind* k : {&kTruck, &kTrain}) {
        MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("unlockedlevel", 5); });
        w.enterLevel(k->level);
        // Model 0 is owned from the first launch, so it stands for the unlocked case before the
        // step to model 1.
        EXPECT_FALSE(w.active(k->path + "Stats/Buy")) << k->name;
        EXPECT_FALSE(w.active(k->path + "Stats/PriceRow"));
        EXPECT_FALSE(w.active(k->path + "LockedMark"));
        // Hiding the row is not enough: the price text itself must be empty for an owned model.
        EXPECT_EQ(w.text(k->path + "Stats/PriceRow/Price"), "");
        EXPECT_TRUE(w.active(k->path + "Stats/Select"));
        EXPECT_EQ(w.click(k->path + "Next"), "");
        EXPECT_TRUE(w.active(k->path + "Stats/Buy")) << k->name;
        EXPECT_TRUE(w.active(k->path + "LockedMark"));
        EXPECT_EQ(w.text(k->path + "Stats/PriceRow/Price"), std::to_string(k->price));
    }
}

// The cases sit on both sides of the price: 1000 coins buy the truck and leave 0, 999 do not. For
// the train 1400 is enough, 1399 is not, and 5000 leaves 3600.
TEST(Locks, BuyingWithExactOrShortCoins) {
    struct Case {
        const Kind* kind;
        int coins;
        bool bought;
    };
    for (Case c : {Case{&kTruck, 1000, true}, Case{&kTruck, 999, false}, Case{&kTrain, 1400, true},
                   Case{&kTrain, 1399, false}, Case{&kTrain, 5000, true}}) {
        const Kind& k = *c.kind;
        MenuWorld w(eng::AdService::Fill::Ready, [&] {
            Settings::setInt("unlockedlevel", 5);
            Settings::setInt("money", c.coins);
            // Two videos already counted make the failed purchase offer "1 more video" (3 - 2),
            // and show that a purchase with coins does not depend on the counter.
            Settings::setInt("unlockCount1", 2);
        });
        onModelOne(w, k);
        EXPECT_EQ(w.click(k.path + "Stats/Buy"), "");
        const std::string label = k.name + std::string(" with ") + std::to_string(c.coins);
        EXPECT_EQ(Settings::getInt(k.flag), c.bought ? 1 : 0) << label;
        // A refused purchase must leave the balance untouched, for example 999 stays 999.
        EXPECT_EQ(Settings::getInt("money"), c.bought ? c.coins - k.price : c.coins) << label;
        EXPECT_EQ(w.active(kPopups + std::string(k.noCoins)), !c.bought) << label;
        if (c.bought) {
            // From the next frame the model counts as unlocked and the select goes through.
            EXPECT_FALSE(w.active(k.path + "Stats/Buy")) << label;
            EXPECT_FALSE(w.active(k.path + "LockedMark")) << label;
            EXPECT_EQ(w.text(k.path + "Stats/PriceRow/Price"), "");
            EXPECT_EQ(w.click(k.path + "Stats/Select"), "");
            // The event proves that the select went past the lock instead of opening the lock
            // pop-up.
            EXPECT_EQ(w.count(kVehicleConfirmed), 1) << label;
            EXPECT_EQ(w.adCount("rewarded 5"), 0) << "coins alone";
        } else {
            EXPECT_EQ(w.text(kPopups + std::string(k.noCoins) + "/Card/Count"), "1 more video") << label;
            // The amount is padded to four digits, so 999 coins read "0999" while 1399 stays as it
            // is.
            EXPECT_EQ(w.text(kPopups + std::string(k.noCoins) + "/Card/Have/Amount"),
                      eng::formatDigits(c.coins, 4));
            EXPECT_EQ(w.click(kPopups + std::string(k.noCoins) + "/Card/Close"), "");
            EXPECT_FALSE(w.active(kPopups + std::string(k.noCoins)));
        }
    }
}

TEST(Locks, TheBuyButtonOfTheLockPopupBuysAndClosesIt) {
    // Level index 0 is open on a fresh install, so only the coins need seeding here. The purchase
    // costs 1000 of the 1200 and leaves 200.
    MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("money", 1200); });
    onModelOne(w, kTruck);
    // Selecting a locked model does not confirm it but brings up the lock pop-up, whose own Buy
    // button is under test.
    EXPECT_EQ(w.click(kTruck.path + "Stats/Select"), "");
    ASSERT_TRUE(w.active(kPopups + "TruckLocked"));
    EXPECT_EQ(w.click(kPopups + "TruckLocked/Card/Buy"), "");
    EXPECT_EQ(Settings::getInt("t2"), 1);
    EXPECT_EQ(Settings::getInt("money"), 200);
    EXPECT_FALSE(w.active(kPopups + "TruckLocked"));
}

TEST(Locks, AnOwnedModelIsNeverChargedAgain) {
    MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("money", 5000); });
    w.enterLevel(0);
    // BuyItem is called directly because the Buy button is hidden for an owned model and cannot be
    // pressed.
    w.ui().lockHandlerTrucks->BuyItem(); // truck 0, owned from the start
    EXPECT_EQ(Settings::getInt("money"), 5000);
    w.ui().lockHandlerTrucks->type = LockHandlerTrucks::UI_Type::Level_Selection;
    // With no key to record a purchase under, BuyItem must neither take coins nor write a setting,
    // which the last two checks confirm.
    w.ui().lockHandlerTrucks->Prefvalue.clear();
    w.ui().lockHandlerTrucks->BuyItem(); // nothing on show to buy
    EXPECT_EQ(Settings::getInt("money"), 5000);
    EXPECT_FALSE(Settings::hasKey(""));
}

TEST(Locks, ThreeVideosUnlockAModelAndTrainAndTruckShareTheirCounter) {
    // No video is ever ready: each request is granted at once, so each press counts one.
    MenuWorld w(eng::AdService::Fill::None, [] { Settings::setInt("unlockedlevel", 5); });
    onModelOne(w, kTrain);
    EXPECT_EQ(w.click(kTrain.path + "Stats/Select"), "");
    ASSERT_TRUE(w.active(kPopups + "TrainLocked"));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(w.click(kPopups + "TrainLocked/Card/Watch"), "");
        // Both counters must move together: the grant raises "unlockCount1" and "unlockByVideo1"
        // by one for each press.
        EXPECT_EQ(Settings::getInt("unlockCount1"), n);
        EXPECT_EQ(Settings::getInt("unlockByVideo1"), n);
        // The text is read only while the pop-up is still up: 3 - 1 gives "2 more videos", 3 - 2
        // gives the singular form, and the third press closes it.
        if (n < 3) {
            EXPECT_EQ(w.text(kPopups + "TrainLocked/Card/Count"), n == 1 ? "2 more videos" : "1 more video");
        }
        EXPECT_EQ(Settings::getInt("c2"), n == 3 ? 1 : 0) << n;
        // A request without a ready video also raises this notice, so each round dismisses it
        // before the next press.
        EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
    }
    EXPECT_FALSE(w.active(kPopups + "TrainLocked")) << "the third video closes the pop-up";
    EXPECT_TRUE(eng::logContains("__________________ train selection pref value: c2"));
    EXPECT_EQ(Settings::getInt("t2"), 0) << "the truck of the same index is not unlocked";

    // Truck 1 reads the same counter.
    EXPECT_EQ(w.click(kTrain.path + "Back"), "");
    // Level1 is level index 0, which leads to the trucks.
    EXPECT_EQ(w.click(kScreens + "LevelSelection/Levels/Level1"), "");
    EXPECT_EQ(w.click(kScreens + "LevelSelection/Select"), "");
    EXPECT_EQ(w.click(kTruck.path + "Next"), "");
    EXPECT_EQ(w.click(kTruck.path + "Stats/Select"), "");
    // The counter stands at 3, so plain subtraction would give 0, but the pop-up never asks for
    // fewer than one video.
    EXPECT_EQ(w.text(kPopups + "TruckLocked/Card/Count"), "1 more video");
    EXPECT_EQ(w.click(kPopups + "TruckLocked/Card/Watch"), "");
    // Unlocking does not reset the counter. It goes on from 3 to 4, so the unlock rule has to
    // accept values above 3 and not just 3 itself.
    EXPECT_EQ(Settings::getInt("unlockCount1"), 4);
    EXPECT_EQ(Settings::getInt("unlockByVideo1"), 4);
    EXPECT_EQ(Settings::getInt("t2"), 1) << "a counter already at 3 unlocks the truck with its next video";
    EXPECT_FALSE(w.active(kPopups + "TruckLocked"));
}

TEST(Locks, ASharedCounterPastThreeUnlocksWithTheNextVideoAndAsksForOneMore) {
    // A counter a previous run left at or past 3: the other vehicle of that index was unlocked by
    // it. Whichever pop-up is open, the text asks for one more video, and that video unlocks this one.
    struct Case {
        const Kind* kind;
        int saved;
        bool shortOfCoins; // watched from the not-enough-coins pop-up instead of the lock pop-up
    };
    for (Case c : {Case{&kTruck, 3, false}, Case{&kTruck, 5, true}, Case{&kTrain, 3, true}, Case{&kTrain, 6, false}}) {
        const Kind& k = *c.kind;
        const std::string label = k.name + std::string(" from ") + std::to_string(c.saved);
        MenuWorld w(eng::AdService::Fill::None, [&] {
            Settings::setInt("unlockedlevel", 5);
            Settings::setInt("unlockCount1", c.saved);
            Settings::setInt("unlockByVideo1", c.saved);
            // Comparing addresses works because `k` refers to the global Kind itself, not to a
            // copy. The other vehicle's flag is set to match a counter that has already reached 3.
            Settings::setInt(&k == &kTruck ? "c2" : "t2", 1);
        });
        onModelOne(w, k);
        const std::string popup = kPopups + (c.shortOfCoins ? k.noCoins : k.popup);
        // No coins are seeded, so Buy always falls short and opens the not-enough-coins pop-up,
        // while Select opens the lock pop-up.
        EXPECT_EQ(w.click(k.path + (c.shortOfCoins ? "Stats/Buy" : "Stats/Select")), "");
        ASSERT_TRUE(w.active(popup)) << label;
        EXPECT_EQ(w.text(popup + "/Card/Count"), "1 more video") << label;
        EXPECT_EQ(w.click(popup + "/Card/Watch"), "");
        EXPECT_EQ(Settings::getInt(k.flag), 1) << label;
        // From 5 the counter goes to 6 and still unlocks, so the shared value keeps growing
        // whichever pop-up asked for the video.
        EXPECT_EQ(Settings::getInt("unlockCount1"), c.saved + 1) << label;
        EXPECT_EQ(Settings::getInt("unlockByVideo1"), c.saved + 1) << label;
        EXPECT_FALSE(w.active(popup)) << label;
        EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
        // The select must now go through without a pop-up, which shows that the carousel has
        // picked up the new flag.
        EXPECT_EQ(w.click(k.path + "Stats/Select"), "");
        EXPECT_EQ(w.count(kVehicleConfirmed), 1) << label;
    }
}

} // namespace
} // namespace menu_test
