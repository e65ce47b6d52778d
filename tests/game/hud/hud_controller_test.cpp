#include "tests/support/case_name.h"
#include "game/hud/hud_controller.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A HUD with two banner slots, two counter slots, the speed read-out and the pop-up; frames are 0.1 s.
struct Hud {
    // Holds the scene in which the objects below are created, so the raw pointers are good only as
    // long as this fixture lives.
    eng::Engine engine;
    vHUDController* hud;
    eng::Object* popUp;
    eng::Object* warning;
    Hud() {
        // A scene has to be loaded before the objects are created in it.
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        eng::Object* root = eng::createObject("HUD");
        hud = root->addComponent<vHUDController>();
        for (auto* list : {&hud->banners, &hud->counter}) {
            for (int i = 0; i < 2; ++i) {
                eng::Object* s = eng::createObject("Slot" + std::to_string(i), root);
                Message m;
                // The empty text lets tests tell a slot that has not been written yet from one
                // that has.
                m.msg = s->addComponent<eng::Text>("");
                m.anim = s->addComponent<eng::Animator>();
                // Counters start inactive, so a test can see that ShowCount activates the object
                // itself.
                if (list == &hud->counter) s->setActive(false);
                list->push_back(m);
            }
        }
        hud->CurrentSpeed = eng::createObject("Speed", root)->addComponent<eng::Text>();
        hud->TargetSpeed = eng::createObject("Limit", root)->addComponent<eng::Text>();
        warning = eng::createObject("OverSpeedIcon", root);
        warning->setActive(false);
        hud->overSpeedWarning = warning;
        popUp = eng::createObject("PopUp", root);
        popUp->setActive(false);
        hud->PopUp = popUp;
        hud->_popUpText = eng::createObject("Line", popUp)->addComponent<eng::Text>();
        // One frame runs with all references set before a test makes its first call.
        frames(1);
    }
    void frames(int n) {
        // Ten frames make one second of game time at time scale 1.
        for (int i = 0; i < n; ++i) engine.frame(0.1);
    }
    const std::string& text(std::vector<Message>& l, int i) { return l[size_t(i)].msg->text; }
    // Set while the slot is shown and cleared when it is to leave.
    bool animate(std::vector<Message>& l, int i) { return l[size_t(i)].anim->getBool("Animate"); }
    const std::string& popText() { return hud->_popUpText->text; }
};

TEST(HudBanner, FreeSlotShowsTheTextAfterOneSecond) {
    Hud h;
    h.hud->SetMessage("Drive to the refinery", 0);
    h.frames(9);
    EXPECT_EQ(h.text(h.hud->banners, 0), "");
    EXPECT_FALSE(h.animate(h.hud->banners, 0));
    // The slot is not taken until its text appears, so a second call within the wait also sees it
    // as free.
    EXPECT_FALSE(h.hud->banners[0].used);
    h.frames(2);
    EXPECT_EQ(h.text(h.hud->banners, 0), "Drive to the refinery");
    EXPECT_TRUE(h.animate(h.hud->banners, 0));
    EXPECT_TRUE(h.hud->banners[0].used);
    EXPECT_FALSE(h.animate(h.hud->banners, 1)); // other slots untouched
}

// A taken slot changes in two steps: the old message turns to DONE and is released at once, and
// the new text follows a second later.
TEST(HudBanner, UsedSlotLeavesWithDoneAndHidesTheCounters) {
    Hud h;
    h.hud->SetMessage("Fill the tank", 0);
    // Counter 1 with banner 0 shows that a leaving banner hides the counters whatever their index.
    h.hud->ShowCount(0, 2, 5, 1, true);
    h.frames(11);
    ASSERT_TRUE(h.hud->counter[1].used);

    h.hud->SetMessage("Deliver the oil", 0);
    EXPECT_EQ(h.text(h.hud->banners, 0), "DONE");
    EXPECT_FALSE(h.animate(h.hud->banners, 0));
    EXPECT_FALSE(h.hud->banners[0].used);
    EXPECT_FALSE(h.animate(h.hud->counter, 1));
    EXPECT_FALSE(h.hud->counter[1].used);
    h.frames(9);
    EXPECT_EQ(h.text(h.hud->banners, 0), "DONE");
    h.frames(2);
    EXPECT_EQ(h.text(h.hud->banners, 0), "Deliver the oil");
    EXPECT_TRUE(h.animate(h.hud->banners, 0));
}

// The waits overlap and neither cancels the other. The first text is due at 1.0 s and checked at
// 1.1 s; the second is requested at 0.5 s, due at 1.5 s and checked at 1.6 s.
TEST(HudBanner, TwoCallsWithinASecondBothRunAndTheSecondStays) {
    Hud h;
    h.hud->SetMessage("first", 1);
    h.frames(5);
    h.hud->SetMessage("second", 1);
    h.frames(6);
    EXPECT_EQ(h.text(h.hud->banners, 1), "first");
    h.frames(5);
    EXPECT_EQ(h.text(h.hud->banners, 1), "second");
    EXPECT_TRUE(h.hud->banners[1].used);
}

TEST(HudBanner, PauseHoldsTheBanner) {
    Hud h;
    h.hud->SetMessage("paused", 0);
    eng::Time::setTimeScale(0.0f);
    // Three seconds' worth of frames at time scale 0 must not use up the one-second wait.
    h.frames(30);
    EXPECT_EQ(h.text(h.hud->banners, 0), "");
    eng::Time::setTimeScale(1.0f);
    h.frames(11);
    EXPECT_EQ(h.text(h.hud->banners, 0), "paused");
}

TEST(HudBanner, IndexOutsideTheSlotsIsReportedNotFatal) {
    Hud h;
    h.hud->SetMessage("nowhere", 7);
    h.hud->ShowCount(0, 1, 2, -1, true);
    // Runs past the one-second wait, so an index used only after the delay would also be caught.
    h.frames(12);
    EXPECT_TRUE(eng::logContains("no banner slot 7"));
    EXPECT_TRUE(eng::logContains("no counter slot -1"));
}

TEST(HudCounter, ShowsUpdatesAndHidesOneSecondAfterTheTotal) {
    Hud h;
    Message& c = h.hud->counter[0];
    // The second and third arguments are the count and the total, the fourth is the slot and the
    // last shows or hides it.
    h.hud->ShowCount(9, 3, 10, 0, true);
    // It comes on at once; the number follows a second later.
    EXPECT_TRUE(c.anim->object()->activeSelf());
    EXPECT_TRUE(h.animate(h.hud->counter, 0));
    EXPECT_TRUE(c.used);
    h.frames(9);
    EXPECT_EQ(h.text(h.hud->counter, 0), "");
    h.frames(2);
    // Both numbers are padded to two digits.
    EXPECT_EQ(h.text(h.hud->counter, 0), "03/10");

    h.hud->ShowCount(9, 4, 10, 0, true); // already shown: at once
    EXPECT_EQ(h.text(h.hud->counter, 0), "04/10");

    h.hud->ShowCount(9, 10, 10, 0, true);
    EXPECT_EQ(h.text(h.hud->counter, 0), "10/10");
    // Reaching the total releases the slot at once, though it stays on screen for another second.
    // That gap lets a new counter take it before the hide.
    EXPECT_FALSE(c.used);
    h.frames(9);
    EXPECT_TRUE(h.animate(h.hud->counter, 0));
    h.frames(2);
    EXPECT_FALSE(h.animate(h.hud->counter, 0));
}

// The first total is written at 1.0 s and its hide falls due at about 2.0 s. The slot is taken
// again at 1.6 s, so at 2.4 s the old hide has passed without effect, and at 2.7 s the new text,
// due at 2.6 s, is there.
TEST(HudCounter, SlotTakenAgainBeforeItsHideStaysShown) {
    Hud h;
    h.hud->ShowCount(0, 5, 5, 0, true);
    h.frames(11); // "05/05" set, hide due one second later
    EXPECT_EQ(h.text(h.hud->counter, 0), "05/05");
    h.frames(5);
    h.hud->ShowCount(0, 0, 3, 0, true); // the next objective's counter
    h.frames(8); // past the old hide
    EXPECT_TRUE(h.animate(h.hud->counter, 0));
    EXPECT_TRUE(h.hud->counter[0].used);
    h.frames(3);
    EXPECT_EQ(h.text(h.hud->counter, 0), "00/03");
    EXPECT_TRUE(h.animate(h.hud->counter, 0));
}

// The first call's delayed write is still pending when a later call writes at once. When it runs
// it must not put the older, lower count back.
TEST(HudCounter, CallsWithinTheFirstSecondNeverStepBack) {
    Hud h;
    h.hud->ShowCount(0, 1, 10, 0, true);
    h.frames(3);
    h.hud->ShowCount(0, 2, 10, 0, true); // slot already taken: written at once
    EXPECT_EQ(h.text(h.hud->counter, 0), "02/10");
    h.frames(10); // past the first call's wait
    EXPECT_EQ(h.text(h.hud->counter, 0), "02/10");
    EXPECT_TRUE(h.animate(h.hud->counter, 0));

    // Completed within the first second: the late write keeps the total and the hide runs once.
    h.hud->ShowCount(0, 1, 3, 1, true);
    h.frames(3);
    h.hud->ShowCount(0, 3, 3, 1, true);
    // Now 1.1 s after the first call, so its late write has run, but only 0.8 s after the total,
    // so the counter is still shown.
    h.frames(8);
    EXPECT_EQ(h.text(h.hud->counter, 1), "03/03");
    EXPECT_TRUE(h.animate(h.hud->counter, 1));
    // At 1.4 s the hide due at 1.3 s has run. A hide counted from the late write would not come
    // before 2.0 s.
    h.frames(3); // a second after the total
    EXPECT_FALSE(h.animate(h.hud->counter, 1));
    EXPECT_FALSE(h.hud->counter[1].used);
}

TEST(HudCounter, HideAndClearAll) {
    Hud h;
    h.hud->ShowCount(0, 1, 4, 0, true);
    h.hud->ShowCount(0, 1, 4, 1, true);
    h.frames(11);
    // With the last argument false the slot is hidden at once and its neighbour is left alone.
    h.hud->ShowCount(0, 1, 4, 0, false);
    EXPECT_FALSE(h.animate(h.hud->counter, 0));
    EXPECT_FALSE(h.hud->counter[0].used);
    EXPECT_TRUE(h.animate(h.hud->counter, 1));
    h.hud->ClearAll_Count();
    EXPECT_FALSE(h.animate(h.hud->counter, 1));
    EXPECT_FALSE(h.hud->counter[1].used);
}

struct SpeedCase {
    const char* name;
    float speed, limit;
    const char* shown;
    const char* limitShown;
    // Decides colour, icon and pop-up together; a speed equal to the limit counts as over.
    bool over;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.speed << " of " << c.limit; }

class HudSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(HudSpeed, FormatColourAndWarning) {
    const SpeedCase c = GetParam();
    Hud h;
    h.hud->UpdateSpeed(c.speed, c.limit);
    EXPECT_EQ(h.hud->CurrentSpeed->text, c.shown);
    EXPECT_EQ(h.hud->TargetSpeed->text, c.limitShown);
    EXPECT_EQ(h.hud->CurrentSpeed->color, c.over ? h.hud->overSpeedColor : h.hud->speedOkColor);
    // With equal colours the check above would pass whichever one was chosen.
    EXPECT_NE(h.hud->overSpeedColor, h.hud->speedOkColor);
    // Not by colour alone: the warning icon shows with the red.
    EXPECT_EQ(h.warning->activeSelf(), c.over);
    // Holds for a fresh HUD only, where no earlier text can still be on the pop-up.
    EXPECT_EQ(h.popUp->activeSelf(), c.over);
    EXPECT_EQ(h.popText(), c.over ? "OverSpeeding" : "");
}

INSTANTIATE_TEST_SUITE_P(Table, HudSpeed,
                         ::testing::Values(SpeedCase{"OverTheLimit", 31, 30, "031", "030", true},
                                           // At the limit the speed check already fails: the HUD warns there too.
                                           SpeedCase{"AtTheLimit", 30, 30, "030", "030", true},
                                           SpeedCase{"UnderTheLimitRoundsUp", 7.6f, 30, "008", "030", false},
                                           SpeedCase{"JustOverReadsAsTheLimit", 30.4f, 30, "030", "030", true}, // over, though it reads the same
                                           SpeedCase{"CreepingAtAZeroLimit", 0.4f, 0, "000", "000", true},
                                           SpeedCase{"HalfRoundsUp", 12.5f, 80, "013", "080", false},
                                           SpeedCase{"MoreDigitsThanThePattern", 1234, 999.5f, "1234", "1000", true}),
                         test_support::caseName);

// The icon follows each call directly, with no hold time and no frame in between.
TEST(HudSpeed, OverspeedWarningClearsWhenBackUnderTheLimit) {
    Hud h;
    h.hud->UpdateSpeed(40, 30);
    EXPECT_TRUE(h.warning->activeSelf());
    h.hud->UpdateSpeed(20, 30);
    EXPECT_FALSE(h.warning->activeSelf());
}

TEST(HudPopUp, HoldsTwoSecondsAndDisableFreesItAtOnce) {
    Hud h;
    h.hud->EnablePopUp("Turn Left");
    EXPECT_TRUE(h.popUp->activeSelf());
    h.frames(15);
    // Comes 1.5 s into the hold, so it is dropped, not queued: the same text has to be asked for
    // again later.
    h.hud->EnablePopUp("Turn Right");
    EXPECT_EQ(h.popText(), "Turn Left");
    h.frames(6); // 2 s after the first
    h.hud->EnablePopUp("Turn Right");
    EXPECT_EQ(h.popText(), "Turn Right");
    EXPECT_TRUE(h.hud->showingPopUp);

    h.frames(10);
    // Ends the hold after one of its two seconds, so the next text is accepted without waiting.
    h.hud->DisablePopUp();
    EXPECT_FALSE(h.popUp->activeSelf());
    h.hud->EnablePopUp("OverSpeeding");
    EXPECT_EQ(h.popText(), "OverSpeeding");
    EXPECT_TRUE(h.popUp->activeSelf());
    // The stopped delay of the earlier text must not free this one early.
    h.frames(15);
    EXPECT_TRUE(h.hud->showingPopUp);
}

// Calls the HUD inside each frame's update, as the train does.
struct EachFrame : eng::Behaviour<EachFrame> {
    std::function<void()> call;
    void update() override {
        if (call) call();
    }
};

TEST(HudPopUp, TrainFrameOrderShowsOverspeedingFirst) {
    Hud h;
    auto* train = eng::createObject("Train")->addComponent<EachFrame>();
    float speed = 45;
    train->call = [&] {
        h.hud->UpdateSpeed(speed, 30);
        h.hud->UpdateRightTurn(false);
        h.hud->UpdateLeftTurn(true);
    };
    for (int i = 0; i < 25; ++i) {
        h.frames(1);
        EXPECT_EQ(h.popText(), "OverSpeeding") << "frame " << i;
    }
    // Under the limit the turn takes the line once the hold is over, and keeps it while announced.
    speed = 20;
    h.frames(25);
    EXPECT_EQ(h.popText(), "Turn Left");
    EXPECT_TRUE(h.popUp->activeSelf());
}

// A warning whose reason is gone is not shown: the line stays for its 2 s hold, then goes in
// the first frame in which nothing asks for it.
TEST(HudPopUp, EndsInTheFirstFrameAfterTheHoldWithoutAReason) {
    Hud h;
    auto* train = eng::createObject("Train")->addComponent<EachFrame>();
    float speed = 40;
    train->call = [&] { h.hud->UpdateSpeed(speed, 30); };
    h.frames(3); // overspeeding from the first of these frames
    speed = 20;
    h.frames(16); // 1.9 s into the hold
    EXPECT_TRUE(h.popUp->activeSelf());
    h.frames(2); // the hold ends within these
    EXPECT_FALSE(h.popUp->activeSelf());

    // Still over the limit when the hold ends: the line stays, freshly held.
    speed = 40;
    h.frames(25);
    EXPECT_TRUE(h.popUp->activeSelf());
    EXPECT_EQ(h.popText(), "OverSpeeding");
}

// A turn's pop-up and its banner end when the turn is passed, hold or not; a banner set in
// another frame is not the turn's and stays.
TEST(HudPopUp, TurnWarningAndItsBannerEndWithTheTurn) {
    Hud h;
    h.hud->SetMessage("Limit 6", 1);
    h.frames(1);
    h.hud->TurnAnnounced();
    h.hud->SetMessage("Right turn ahead", 0);
    h.hud->EnablePopUp("Turn Right");
    h.frames(12);
    ASSERT_EQ(h.text(h.hud->banners, 0), "Right turn ahead");
    ASSERT_TRUE(h.hud->showingPopUp);

    h.hud->TurnEnded();
    EXPECT_FALSE(h.popUp->activeSelf());
    EXPECT_EQ(h.text(h.hud->banners, 0), "DONE");
    EXPECT_FALSE(h.animate(h.hud->banners, 0));
    EXPECT_EQ(h.text(h.hud->banners, 1), "Limit 6");

    // An overspeed line is not a turn's: it stays through the end of a turn.
    h.hud->EnablePopUp("OverSpeeding");
    h.hud->TurnEnded();
    EXPECT_TRUE(h.popUp->activeSelf());
}

// Once the level has failed the HUD tells only that: no warning, banner or next check follows.
TEST(HudFailure, ShowsTheCauseAndAnnouncesNothingMore) {
    Hud h;
    eng::Object* failed = eng::createObject("FailedCheck");
    failed->setActive(false);
    h.hud->failedCheck = failed;
    h.hud->_failedCheckText = eng::createObject("Text", failed)->addComponent<eng::Text>();
    eng::Object* next = eng::createObject("NextCheck");
    h.hud->nextCheck = next;
    h.hud->SetMessage("Speed limit 6", 0);
    h.frames(11);
    h.hud->EnablePopUp("OverSpeeding");

    h.hud->ShowFailure("Speed check failed: 4 over the limit of 6");
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_EQ(h.hud->_failedCheckText->text, "Speed check failed: 4 over the limit of 6");
    EXPECT_FALSE(h.popUp->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(h.animate(h.hud->banners, 0));

    h.hud->EnablePopUp("Turn Right");
    h.hud->ShowNextCheck("Turn right in 40 m", 1, false);
    h.hud->SetMessage("Right turn ahead", 0);
    h.frames(15);
    EXPECT_FALSE(h.popUp->activeSelf());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(h.animate(h.hud->banners, 0));
    EXPECT_TRUE(failed->activeSelf());
}

} // namespace
