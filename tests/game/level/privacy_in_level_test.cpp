// The level's pause panel offers the Privacy button, and the saved steering mode holds in play.
#include "level_world.h"

#include "game/menu/ui_handler.h"

namespace level_test {
namespace {

// Both tests build a LevelWorld whose lambda writes saved settings, then check that the running
// level acts on them. The first clicks through the briefing, the pause panel and the consent
// panel, and follows one refusal into the stored value and the ad service. The second builds and
// destroys a level for each steering mode, so the global input state is read both during play and
// after it.
TEST(LevelFrontEnd, ThePausePanelReopensTheConsentAndTheAnswerIsStoredAndHandedOver) {
    LevelWorld w(0, eng::AdService::Fill::Ready, [] {
        Settings::setInt("TermsShown", 1);
        Settings::setInt("userConsent", 1);
    });
    EXPECT_TRUE(w.ads->consent()) << "the level hands over the answer in force";
    EXPECT_EQ(w.click(kPanels + "Briefing/Ok"), "");
    EXPECT_EQ(w.click("LevelCanvas/TopBar/Pause"), "");
    EXPECT_EQ(w.click(kPanels + "Pause/PrivacyButton"), "");
    ASSERT_TRUE(w.active("ConsentCanvas/TermsPanel"));
    EXPECT_EQ(w.click("ConsentCanvas/TermsPanel/Card/Decline"), "");
    // The default of -1 keeps a missing key from passing as a stored refusal, which is 0.
    EXPECT_EQ(Settings::getInt("userConsent", -1), 0);
    EXPECT_FALSE(w.ads->consent());
    EXPECT_FALSE(w.active("ConsentCanvas/TermsPanel"));
    EXPECT_TRUE(w.active(kPanels + "Pause")) << "the level stays paused";
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST(LevelFrontEnd, TiltSteeringHoldsWhileALevelRunsWithTheTiltModeSaved) {
    for (int mode : {0, 1}) {
        {
            LevelWorld w(0, eng::AdService::Fill::Ready, [&] { Settings::setInt(UI_Handler::controlUsed, mode); });
            EXPECT_EQ(eng::Input::tiltSteering(), mode == 1) << mode;
        }
        EXPECT_FALSE(eng::Input::tiltSteering()) << "leaving the level ends it";
    }
}

} // namespace
} // namespace level_test
