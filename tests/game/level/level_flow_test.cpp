// The level frame on the real gameplay scene: briefing, timer, pause, background, time over with
// its video, the results with their pay, and the ways out of a level.
#include "level_world.h"

#include "engine/core/log.h"
#include "content/ui_kit.h"
#include "content/levels/level_catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include "engine/core/math.h"
#include "game/level/mission_description.h"

namespace level_test {
namespace {

using RS = Level_Changer::RunState;

// A world starts with one frame already run, so the first block sees the briefing on its opening
// frame. The second block removes the briefing texts to show the other way into a running level.
TEST(LevelFlow, TheBriefingHoldsTimeUntilItsOkAndALevelWithoutOneRunsAtOnce) {
    {
        LevelWorld w(0);
        EXPECT_EQ(w.state(), RS::Briefing);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        EXPECT_TRUE(w.active(kPanels + "Briefing"));
        EXPECT_EQ(w.text(kPanels + "Briefing/Objective"), MissionDescription::Objective_Text[0]);
        EXPECT_EQ(w.text(kPanels + "Briefing/Facts/Reward"), "0200");
        // Three seconds of frames run at time scale 0. Level time has to stay at exactly 0 and the
        // clock at its full 04:00, so reading the briefing costs the player nothing.
        w.seconds(3);
        EXPECT_EQ(eng::Time::timeSinceLevelLoad(), 0.0f);
        EXPECT_EQ(w.clock(), "04:00");
        w.start();
        EXPECT_EQ(w.state(), RS::Running);
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_FALSE(w.active(kPanels + "Briefing"));
        EXPECT_FALSE(w.active("LevelCanvas/Mask"));
        w.seconds(2);
        // The clock drops fractions of a second. With slightly more than 2 of the 240 seconds
        // used, about 237.9 are left, and that reads 03:57, not 03:58.
        EXPECT_EQ(w.clock(), "03:57");
    }
    {
        // The last argument runs after the scene is built and before its first frame, so the texts
        // are gone before the level decides whether to show a briefing. Clearing them after
        // construction would be too late, because the constructor itself runs that first frame.
        LevelWorld w(0, eng::AdService::Fill::Ready, {}, "Gameplay", [] { Level_Changer::instance()->objectiveTexts.clear(); });
        EXPECT_EQ(w.state(), RS::Running);
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_FALSE(w.active(kPanels + "Briefing"));
    }
}

// Every level's own briefing and pay, against the texts, rewards and limits the levels were
// written with: a briefing that always showed level 1's objective would fail here.
TEST(LevelFlow, EachLevelBriefsItsOwnObjectiveRewardAndTimeLimitAndPaysItsReward) {
    struct Case {
        const char* objective;
        const char* reward;
        const char* timeLimit;
        // Equals 500 plus the level's reward, as no objective is scored on the way: the first
        // level gives 500 + 200 = 0700, the last 500 + 900 = 1400.
        const char* earned; // a completed level with the mission score 500
    };
    const char* const station = "Take These Oil Tankers to Other Station";
    const char* const city = "Take These Oil Tankers to Other Station and Transport them to City";
    const char* const camps = "Take These Oil Tankers to Other Station and Transport them to Army Camps";
    const std::vector<Case> cases = {
        {"Fill the tank from Refinery and take the Oil to Railway Station", "0200", "04:00", "0700"},
        {station, "0300", "05:00", "0800"},
        {station, "0400", "06:00", "0900"},
        {city, "0500", "07:00", "1000"},
        {city, "0500", "07:00", "1000"},
        {"Take Oil from Station to Army Base Camp", "0600", "05:00", "1100"},
        {station, "0700", "05:30", "1200"},
        {station, "0700", "06:00", "1200"},
        {camps, "0800", "08:00", "1300"},
        {camps, "0900", "08:00", "1400"},
    };
    // The index is the zero-based level passed to the world, so the order of the rows is the order
    // of the levels. Each level gets a fresh world, which keeps pay and saved values from one case
    // out of the next.
    for (size_t level = 0; level < cases.size(); ++level) {
        const Case& c = cases[level];
        SCOPED_TRACE("level index " + std::to_string(level));
        LevelWorld w{int(level)};
        EXPECT_EQ(w.text(kPanels + "Briefing/Objective"), c.objective);
        EXPECT_EQ(w.text(kPanels + "Briefing/Facts/Reward"), c.reward);
        EXPECT_EQ(w.text(kPanels + "Briefing/Facts/Time"), c.timeLimit);
        w.start();
        w.lm().Send_LeveComplete(500, true, -1);
        // The result appears two seconds after the request, so 2.1 gets past that delay and the
        // further 1.3 lets the count reach its final value. Reading the text earlier would catch a
        // number still on its way up.
        w.seconds(2.1 + 1.3); // and the coins' count-up
        EXPECT_EQ(w.text(kPanels + "Result/Complete/Coins/Earned"), c.earned);
    }
}

TEST(LevelFlow, TheTimerShowsMinutesAndSecondsAndEntersTimeOverOnce) {
    LevelWorld w(0);
    w.start();
    // The pairs sit around the rounding edges: 59.99 must not round up to a minute, and 60.0 must
    // roll over to 01:00. With 0.5 left the clock already reads 00:00 while the level still runs,
    // so time over follows the real remaining time and not the text shown.
    const std::vector<std::pair<float, const char*>> cases = {{125.7f, "02:05"}, {59.99f, "00:59"}, {60.0f, "01:00"},
                                                              {0.5f, "00:00"}};
    for (auto [left, shown] : cases) {
        // The helper moves the limit rather than the elapsed time: it adds one frame step and the
        // wanted remainder to the current level time, then runs that frame. After it, exactly the
        // wanted time is left, up to float rounding.
        w.leaveSeconds(left);
        EXPECT_EQ(w.clock(), shown) << left;
        EXPECT_FALSE(w.active(kPanels + "TimeOver")) << left;
        EXPECT_FLOAT_EQ(Level_Manager::time, left);
    }
    // Exactly zero counts as time over; the limit does not have to be passed.
    w.leaveSeconds(0.0f);
    EXPECT_EQ(w.clock(), "00:00");
    EXPECT_EQ(w.state(), RS::TimeOver);
    EXPECT_TRUE(w.active(kPanels + "TimeOver"));
    // Play goes on under it; the panel is not shown a second time, the time never goes below 0.
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // The panel is hidden by hand while the state stays at time over. If the level showed it again
    // on a later frame, the check after the two seconds would find it active.
    w.find(kPanels + "TimeOver")->setActive(false);
    w.seconds(2);
    EXPECT_FALSE(w.active(kPanels + "TimeOver"));
    EXPECT_EQ(Level_Manager::time, 0.0f);
    EXPECT_EQ(w.clock(), "00:00");
}

TEST(LevelFlow, AVideoAtTimeOverExtendsTheTimeFromWhenItIsGrantedAndPaysOnce) {
    // Both outcomes of asking for a video grant the time. With a video ready the grant waits until
    // it has played; with none to show, the player gets the time at once along with a notice.
    for (auto fill : {eng::AdService::Fill::Ready, eng::AdService::Fill::None}) {
        const bool ready = fill == eng::AdService::Fill::Ready;
        SCOPED_TRACE(ready ? "video ready" : "no video");
        LevelWorld w(0, fill);
        w.start();
        // The limit now lies 20 seconds in the past. Adding a minute to that old limit would leave
        // only about 40 seconds, so the check for more than 59.5 further down tells the two ways
        // of counting apart.
        w.leaveSeconds(-20.0f); // well past the limit before the player asks
        ASSERT_TRUE(w.active(kPanels + "TimeOver"));
        EXPECT_EQ(w.click(kPanels + "TimeOver/Video"), "");
        if (ready) {
            EXPECT_TRUE(w.active(kPanels + "TimeOver")) << "paid only when the video completes";
            // Long enough for the video to finish, with under half a second of play after the
            // grant; that is why more than 59.5 of the 60 seconds must still be left.
            w.seconds(5.2);
        } else {
            EXPECT_TRUE(w.active(kPanels + "VideoNotAvailable"));
        }
        EXPECT_FALSE(w.active(kPanels + "TimeOver"));
        EXPECT_EQ(w.state(), RS::Running);
        EXPECT_GT(Level_Manager::time, 59.5f) << "counts from the grant, not from the old limit";
        EXPECT_LE(Level_Manager::time, 60.0f);
        EXPECT_EQ(w.clock().substr(0, 3), "00:");
        // A video watched for something else pays nothing here.
        const float limit = w.lc().levelTime;
        w.ads->rewardedVideoCompleted.post();
        w.frames(2);
        w.lc().OnVideoComplete();
        EXPECT_EQ(w.lc().levelTime, limit);
        const auto& h = w.ads->history();
        // The history is a log of what the ad service showed. One entry is expected when a video
        // was ready and none otherwise, so a second request from the same button press would raise
        // the count.
        EXPECT_EQ(std::count(h.begin(), h.end(), "rewarded 5"), ready ? 1 : 0) << "no other listener asks for a video";
    }
}

// The time-over card waits under the pause card, so every pause button can be pressed, and comes
// back with the level; a video granted while paused returns the level to running, not to time over.
TEST(LevelFlow, PausingAtTimeOverLeavesThePauseCardFreeAndAVideoWhilePausedRunsAgain) {
    // Each button gets a world of its own, since Restart and Menu leave the level. Only Resume
    // comes back to it, so only that case goes on to check that the time-over card returns.
    for (const char* button : {"Pause/Resume", "Pause/Help", "Pause/Restart", "Pause/Menu"}) {
        SCOPED_TRACE(button);
        LevelWorld w(0);
        w.start();
        w.leaveSeconds(0.0f);
        ASSERT_EQ(w.state(), RS::TimeOver);
        EXPECT_EQ(w.click("LevelCanvas/TopBar/Pause"), "");
        EXPECT_FALSE(w.active(kPanels + "TimeOver"));
        EXPECT_EQ(w.click(kPanels + button), "");
        if (std::string(button) == "Pause/Resume") {
            EXPECT_EQ(w.state(), RS::TimeOver);
            EXPECT_TRUE(w.active(kPanels + "TimeOver"));
        }
    }
    LevelWorld w(0, eng::AdService::Fill::Ready);
    w.start();
    w.leaveSeconds(0.0f);
    EXPECT_EQ(w.click(kPanels + "TimeOver/Video"), "");
    EXPECT_EQ(w.click("LevelCanvas/TopBar/Pause"), "");
    // The level's time scale is 0 here, yet the video still has to run to its end and grant the
    // time. The state to go back to therefore changes during the pause, from time over to running.
    w.seconds(5.2); // the video ends while the level is paused
    EXPECT_EQ(w.click(kPanels + "Pause/Resume"), "");
    EXPECT_EQ(w.state(), RS::Running);
    EXPECT_FALSE(w.active(kPanels + "TimeOver"));
    // The remaining time is worked out from the limit during a frame, so one has to run after
    // resuming before the new value can be read.
    w.frame();
    EXPECT_GT(Level_Manager::time, 50.0f);
}

TEST(LevelFlow, GivingUpAtTimeOverFailsAtOnceAndTheFirstEndOfALevelWins) {
    // Starting with 50 coins makes an unwanted payment visible: the final check expects the same
    // 50.
    LevelWorld w(0, eng::AdService::Fill::Ready, [] { Settings::setInt("money", 50); });
    w.start();
    w.leaveSeconds(0.0f);
    EXPECT_EQ(w.click(kPanels + "TimeOver/GiveUp"), "");
    EXPECT_EQ(w.state(), RS::Failed);
    // The fail scenario picks the reason line on the failed panel: scenario 1 shows Reason1 and
    // leaves Reason0 hidden.
    EXPECT_EQ(w.lc().resultFailScenario(), 1);
    EXPECT_TRUE(w.active(kPanels + "Result/Failed/Reason1"));
    EXPECT_EQ(w.text(kPanels + "Result/Failed/Reason1"), "The time ran out") << "a truck level broke no rule of the line";
    EXPECT_FALSE(w.active(kPanels + "Result/Failed/Reason0"));
    EXPECT_FALSE(w.active(kPanels + "TimeOver"));
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // Later ends of the same level change nothing: no pay, no completed panels.
    eng::clearLog();
    w.lm().Send_LeveComplete(500, true, -1);
    w.lm().LevelEnd(0, false, 0);
    w.lc().LevelCompleted(500, true, -1);
    w.lc().TimeOverPanelCancel();
    // The failed result stopped time. It is started again and run for three seconds, longer than
    // the two-second result delay, so that a completion still pending would get its chance to
    // appear and pay.
    eng::Time::setTimeScale(1.0f);
    w.seconds(3);
    EXPECT_EQ(w.state(), RS::Failed);
    EXPECT_FALSE(w.active(kPanels + "Result/Complete"));
    EXPECT_EQ(Settings::getInt("money"), 50);
    EXPECT_TRUE(eng::logContains("already"));
}

TEST(LevelFlow, CompletionPaysScoreAndRewardOnceAndOpensTheNextLevelOnlyFromTheHighest) {
    struct Case {
        // The level is a zero-based index while the unlocked value counts from one. Index 4 with 5
        // unlocked is the highest open level, so finishing it opens 6; index 1 is a replay and
        // opens nothing; index 9 is the last level, so the value stays at 10 and no Next is
        // offered.
        int level, unlocked, wantUnlocked;
        bool nextShown;
    };
    const std::vector<Case> cases = {{4, 5, 6, true}, {1, 5, 5, true}, {9, 10, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        LevelWorld w(c.level, eng::AdService::Fill::Ready, [&] {
            Settings::setInt("money", 100);
            Settings::setInt("unlockedlevel", c.unlocked);
        });
        w.start();
        // The comma runs one second of play first and then reads the time left, giving the value
        // the clock must still hold after the completion request.
        const float timeLeft = (w.seconds(1), Level_Manager::time);
        w.lm().Send_LeveComplete(500, true, -1);
        w.lm().Send_LeveComplete(500, true, -1); // a second completion in the same level
        // Together with the 0.2 below this brackets the delay: at 1.9 seconds the level must still
        // be running, at 2.1 it must be completed.
        w.seconds(1.9);
        EXPECT_EQ(w.state(), RS::Running) << "the result comes two seconds after the request";
        w.seconds(0.2);
        ASSERT_EQ(w.state(), RS::Completed);
        // For index 4 this is 500 + 500 = 1000, which with the 100 coins saved before gives 1100.
        // Had the second request been paid as well, the money would be higher.
        const int total = 500 + MissionDescription::rewards[size_t(c.level)];
        EXPECT_EQ(w.lc().resultScore(), total);
        w.seconds(1.3); // the coins count up
        EXPECT_EQ(w.text(kPanels + "Result/Complete/Coins/Earned"), eng::formatDigits(total, 4));
        EXPECT_EQ(w.text(kPanels + "Result/Complete/Run/Total"), eng::formatDigits(100 + total, 4));
        EXPECT_EQ(Settings::getInt("unlockedlevel"), c.wantUnlocked);
        EXPECT_EQ(w.active(kPanels + "Result/CompleteButtons/Next"), c.nextShown);
        // The level stops behind its result: no timer, no second pay; the clock stopped when the
        // completion was asked for, not two seconds later.
        const float frozen = Level_Manager::time;
        w.seconds(4);
        EXPECT_EQ(Level_Manager::time, frozen);
        EXPECT_FLOAT_EQ(frozen, timeLeft);
        EXPECT_EQ(Settings::getInt("money"), 100 + total);
    }
}

// Stars by the seconds left when the level ends, against thresholds this test sets (two stars
// from 100 s left, three from 200 s); the best of every run is kept under "stars1".
TEST(LevelFlow, StarsFollowTheTimeLeftAndTheBestIsKept) {
    struct Case {
        const char* name;
        // Seconds left when the completion is requested. The clock stops at that moment, so the
        // two-second wait for the result does not cost a star.
        float left;
        int savedBefore, stars, savedAfter;
        bool newBest;
    };
    const std::vector<Case> cases = {
        {"three with time to spare", 230, 0, 3, 3, true},
        {"two between the thresholds", 150, 0, 2, 2, true},
        {"one for finishing late", 40, 0, 1, 1, true},
        {"a worse run keeps the best", 40, 3, 1, 3, false},
        {"a better run raises it", 150, 1, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w(0, eng::AdService::Fill::Ready, [&] { Settings::setInt("stars1", c.savedBefore); });
        // The thresholds are changed in the world's own level folder, which exists only once the
        // world is built. The catalogue has to be reloaded after the write, or the values read
        // earlier would stay in force.
        auto cat = nlohmann::json::parse(testing_support::readFile(w.levelFiles.dir / content::levels::kCatalogueFile));
        cat["levels"][0]["stars"] = {100, 200};
        testing_support::writeFile(w.levelFiles.dir / content::levels::kCatalogueFile, cat.dump());
        content::levels::reloadCatalogue();
        w.start();
        w.leaveSeconds(c.left);
        w.lm().Send_LeveComplete(500, true, -1);
        w.seconds(2.1);
        ASSERT_EQ(w.state(), RS::Completed);
        EXPECT_EQ(w.lc().resultStars(), c.stars);
        EXPECT_EQ(Settings::getInt("stars1"), c.savedAfter);
        EXPECT_EQ(w.active(kPanels + "Result/Complete/NewBest"), c.newBest);
        for (int k = 1; k <= 3; ++k) {
            auto* star = w.find(kPanels + "Result/Complete/Stars/Star" + std::to_string(k))->getComponent<eng::Image>();
            // Checks lit and unlit stars alike: with two earned, Star1 and Star2 must be gold and
            // Star3 must not.
            EXPECT_EQ(star->color == content::ui::palette::gold, k <= c.stars) << "star " << k;
        }
    }
}

// The complete panel accounts for every coin of the win and counts them up in real time while
// the level stands still.
TEST(LevelFlow, TheCompletePanelBreaksTheCoinsDownAndCountsThemUp) {
    // The sum traced here is 2 x 100 for objectives, 500 for completion and 200 reward, so 900
    // earned. On top of the 50 saved coins that makes 950.
    LevelWorld w(0, eng::AdService::Fill::Ready, [] { Settings::setInt("money", 50); });
    w.start();
    w.lc().UpdateScore(100); // two objectives reached on the way
    w.seconds(10);
    w.lc().UpdateScore(100);
    w.lm().Send_LeveComplete(500, true, -1);
    // Stops 0.3 seconds into the count-up, when the number should be strictly between 0 and 900.
    // The extra second further down lets it finish.
    w.seconds(2.0 + 0.3);
    ASSERT_EQ(w.state(), RS::Completed);
    const std::string c = kPanels + "Result/Complete/";
    EXPECT_EQ(w.text(c + "Coins/Objectives/Caption"), "OBJECTIVES 2 x 100");
    EXPECT_EQ(w.text(c + "Coins/Objectives/Value"), "+0200");
    EXPECT_EQ(w.text(c + "Coins/Completion/Value"), "+0500");
    EXPECT_EQ(w.text(c + "Coins/Reward/Value"), "+0200"); // level 1's reward
    const int midway = std::stoi(w.text(c + "Coins/Earned"));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 900);
    // Both numbers must move together: whatever the count shows, the total is that much above the
    // 50 coins the player came with.
    EXPECT_EQ(std::stoi(w.text(c + "Run/Total")), 50 + midway) << "the coins the player had, then the count";
    EXPECT_EQ(w.text(c + "Run/TimeTaken/Value"), "00:10");
    EXPECT_EQ(w.text(c + "Run/TimeLeft/Value"), w.text("LevelCanvas/TopBar/Time/Clock"))
        << "the clock stops with the level, not with its result";
    w.seconds(1.0);
    EXPECT_EQ(w.text(c + "Coins/Earned"), "0900");
    EXPECT_EQ(w.text(c + "Run/Total"), "0950");
    EXPECT_EQ(Settings::getInt("money"), 950);
}

TEST(LevelFlow, PauseAndHelpGiveBackTheTimeScaleInForce) {
    LevelWorld w(0);
    // Help over the briefing closes back to the held briefing.
    EXPECT_EQ(w.click(kPanels + "Briefing/Help"), "");
    EXPECT_TRUE(w.active(kPanels + "Help"));
    EXPECT_EQ(w.click(kPanels + "Help/Close"), "");
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(w.state(), RS::Briefing);
    EXPECT_TRUE(w.active(kPanels + "Briefing"));
    w.start();
    // Half speed tells a pause that restores the earlier scale from one that simply sets it back
    // to 1.
    eng::Time::setTimeScale(0.5f); // slow motion in force
    EXPECT_EQ(w.click("LevelCanvas/TopBar/Pause"), "");
    EXPECT_EQ(w.state(), RS::Paused);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(w.active("LevelCanvas/Mask"));
    EXPECT_EQ(w.click(kPanels + "Pause/Resume"), "");
    EXPECT_EQ(eng::Time::timeScale(), 0.5f);
    EXPECT_EQ(w.state(), RS::Running);
    EXPECT_FALSE(w.active("LevelCanvas/Mask"));
}

TEST(LevelFlow, BackFromTheBackgroundHoldsARunningLevelOnlyAndNeverCoversAResult) {
    {
        LevelWorld w(0);
        // The pair of calls stands for leaving the app and coming back. The frame after it gives
        // the level the chance to put up its Resume panel.
        w.engine.setApplicationPaused(true);
        w.engine.setApplicationPaused(false);
        w.frame();
        EXPECT_FALSE(w.active(kPanels + "Resume")) << "during the briefing nothing changes";
        w.start();
        w.seconds(1.0);
        w.engine.setApplicationPaused(true);
        w.engine.setApplicationPaused(false);
        w.frame();
        EXPECT_FALSE(w.active(kPanels + "Resume")) << "not in the first 1.5 seconds";
        // Brings play to about two seconds, past the 1.5 second limit, so the same trip to the
        // background now does hold the level.
        w.seconds(1.0);
        w.engine.setApplicationPaused(true);
        w.engine.setApplicationPaused(false);
        w.frame();
        EXPECT_TRUE(w.active(kPanels + "Resume"));
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        EXPECT_EQ(w.click(kPanels + "Resume/Resume"), "");
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_EQ(w.state(), RS::Running);
        // A result stays as it is.
        w.lc().TimeOverPanelCancel();
        w.engine.setApplicationPaused(true);
        w.engine.setApplicationPaused(false);
        w.frame();
        EXPECT_FALSE(w.active(kPanels + "Resume"));
        EXPECT_EQ(w.state(), RS::Failed);
    }
}

TEST(LevelFlow, NextRestartAndMenuLoadTheRightSceneAndLevel) {
    struct Case {
        const char* scene;
        int level;
        const char* button;
        // Seconds to run before the new scene is expected. Only Next goes through the loading
        // screen and needs the long wait; the other buttons must have switched within 0.1 seconds.
        double wait;
        const char* wantScene;
        // Zero-based like the starting level. Next raises it by one, while Restart and Menu leave
        // it as it was.
        int wantLevel;
    };
    const std::vector<Case> cases = {
        {"Gameplay", 2, "Result/CompleteButtons/Next", 4.6, "Gameplay", 3},
        {"Gameplay", 9, "Pause/Restart", 0.1, "Gameplay", 9},
        {"Gameplay_city", 3, "Result/CompleteButtons/Restart", 0.1, "Gameplay_city", 3},
        {"Gameplay", 5, "Result/CompleteButtons/Menu", 0.1, "MainMenu", 5},
        // The last Next on offer leads to level 10, not back into level 9.
        {"Gameplay", 8, "Result/CompleteButtons/Next", 4.6, "Gameplay", 9},
        {"Gameplay", 4, "Result/FailedButtons/Restart", 0.1, "Gameplay", 4},
        {"Gameplay", 6, "Result/FailedButtons/Menu", 0.1, "MainMenu", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        LevelWorld w(c.level, eng::AdService::Fill::Ready, {}, c.scene);
        w.start();
        const std::string button = c.button;
        // A match at position 0 is a prefix test. The longer prefix has to come first, because the
        // failed buttons also begin with "Result" and would otherwise be given a completed level.
        if (button.rfind("Result/Failed", 0) == 0) {
            // Ending the level directly on the level changer skips the two-second delay of a
            // completion request, so a single frame is enough before the button is pressed.
            w.lc().LevelCompleted(0, false, 1);
            w.frame();
        } else if (button.rfind("Result", 0) == 0) {
            w.lc().LevelCompleted(500, true, -1);
            w.frame();
        } else {
            EXPECT_EQ(w.click("LevelCanvas/TopBar/Pause"), "");
        }
        EXPECT_EQ(w.click(kPanels + c.button), "");
        if (c.wait > 1) {
            EXPECT_TRUE(w.active("LevelCanvas/Loading"));
            // Two seconds into the wait the old scene must still be the active one. The 4.6
            // seconds below come on top of these two.
            w.seconds(2);
            EXPECT_EQ(eng::Time::timeScale(), 0.0f) << "the level stays stopped behind the loading screen";
            EXPECT_EQ(w.sceneName(), c.scene);
        }
        w.seconds(c.wait);
        EXPECT_EQ(w.sceneName(), c.wantScene);
        EXPECT_EQ(Level_Manager::levels, c.wantLevel);
    }
}

TEST(LevelFlow, TheSoundSettingHoldsInTheLevel) {
    // The setting works as a mute flag: 1 silences the listener and 0 leaves it at full volume.
    for (int off : {0, 1}) {
        LevelWorld w(0, eng::AdService::Fill::Ready, [&] { Settings::setInt("soundStatus", off); });
        w.start();
        w.frames(3);
        EXPECT_EQ(eng::AudioListener::volume(), off ? 0.0f : 1.0f) << "soundStatus " << off;
    }
}

TEST(LevelFlow, OutOfRangeRunStateFallsBackToTheFirstEntry) {
    Level_Manager::train = 7;
    // Valid indices run from 0 to 9, so 12 lies beyond the last level. The scene must still load,
    // with the first level's environment switched on and a message in the log.
    LevelWorld w(12);
    EXPECT_EQ(Level_Manager::levels, 0);
    EXPECT_EQ(Level_Manager::train, 0);
    EXPECT_TRUE(w.find("Levels/Level1/Environment")->activeSelf());
    EXPECT_TRUE(eng::logContains("out of range"));
}

} // namespace
} // namespace level_test
