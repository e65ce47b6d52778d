/*
 * Loads the startup scene in an engine with in-memory settings and checks what a new or stored
 * consent answer leads to. A test builds a Startup, seeds the settings it needs and only then
 * loads a scene, so the stored answer is in place when the scene's components begin. Simulated
 * time then moves on, and the assertions read the settings, the ad service's consent flag, the
 * terms panel and the active scene's name. Both registered scenes share one builder, so any
 * difference between them comes from which one is active, not from its content.
 */
#include "content/startup/startup_scene.h"
#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/storage/settings.h"
#include "engine/ui/widgets.h"
#include "game/state/user_consent_manager.h"

#include <gtest/gtest.h>

namespace {

struct Startup {
    eng::Engine engine;
    explicit Startup(bool withAds = true) {
        eng::Settings::openInMemory();
        // Left out for the NoAdService row, whose test must then not touch AdService::instance().
        if (withAds) eng::AdService::install(eng::AdService::Fill::Ready, true);
        auto& sm = engine.sceneManager();
        sm.registerScene("Startup", 0, content::buildStartupScene);
        sm.registerScene("MainMenu", 1, [](eng::Scene& s) {
            // A later scene with the same component: only the privacy button is offered.
            content::buildStartupScene(s);
        });
    }
    // A failed ASSERT returns from this helper only; the calling test carries on without its
    // scene.
    void start(const char* scene = "Startup") { ASSERT_TRUE(engine.loadSceneNow(scene)); }
    // Time moves in steps of 0.1 s, so a ten-second delay may land a step early or late. The tests
    // therefore look at 9.8 s and again at 9.8 + 0.3 = 10.1 s.
    void seconds(double s) { engine.run(s, 0.1); }
    eng::Object* find(const char* path) { return engine.sceneManager().activeScene()->find(path); }
    UserConsentManager* manager() { return eng::findObjectOfType<UserConsentManager>(); }
    std::string scene() { return engine.sceneManager().activeSceneName(); }
};

TEST(Consent, FirstRunAsksOnceThenMovesOnTenSecondsAfterTheAnswer) {
    Startup s;
    s.start();
    EXPECT_TRUE(s.find("ConsentCanvas/TermsPanel")->activeSelf());
    auto* ads = eng::AdService::instance();
    EXPECT_TRUE(ads->initialized());
    EXPECT_FALSE(ads->consent()) << "the first run initialises without consent before the answer";
    s.seconds(30);
    EXPECT_EQ(s.scene(), "Startup") << "nothing is scheduled until the player answers";

    s.manager()->OnClickYes();
    EXPECT_EQ(eng::Settings::getInt("userConsent"), 1);
    EXPECT_EQ(eng::Settings::getInt("TermsShown"), 1);
    EXPECT_TRUE(ads->consent());
    EXPECT_FALSE(s.find("ConsentCanvas/TermsPanel")->activeSelf());
    s.seconds(9.8);
    EXPECT_EQ(s.scene(), "Startup");
    s.seconds(0.3);
    EXPECT_EQ(s.scene(), "MainMenu");
}

struct LaterRun {
    const char* name;
    bool storeConsent; // whether "userConsent" exists
    // Written to the settings only when storeConsent is true; otherwise this value is ignored, and
    // a missing key has to count as no consent.
    int consent;
    bool withAds;
    bool expected;
};

class LaterRuns : public ::testing::TestWithParam<LaterRun> {};

TEST_P(LaterRuns, NeverShowThePanelAndHandOverAfterTenSeconds) {
    const auto& c = GetParam();
    Startup s(c.withAds);
    // Must be stored before start(), or the scene would behave as on a first run and show the
    // panel.
    eng::Settings::setInt("TermsShown", 1);
    if (c.storeConsent) eng::Settings::setInt("userConsent", c.consent);
    s.start();
    EXPECT_FALSE(s.find("ConsentCanvas/TermsPanel")->activeSelf());
    EXPECT_EQ(s.manager()->userConsent, c.expected);
    if (c.withAds) {
        EXPECT_EQ(eng::AdService::instance()->consent(), c.expected);
    }
    s.seconds(9.8);
    EXPECT_EQ(s.scene(), "Startup");
    s.seconds(0.3);
    EXPECT_EQ(s.scene(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Table, LaterRuns,
                         ::testing::Values(LaterRun{"Consented", true, 1, true, true},
                                           LaterRun{"Declined", true, 0, true, false},
                                           LaterRun{"NoConsentKey", false, 0, true, false},
                                           LaterRun{"NoAdService", true, 1, false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Consent, AnsweringInALaterSceneHidesThePanelAndLoadsNothing) {
    Startup s;
    eng::Settings::setInt("TermsShown", 1);
    s.start("MainMenu");
    EXPECT_FALSE(s.find("Canvas/Background")->activeSelf());
    EXPECT_TRUE(s.find("Canvas/PrivacyButton")->activeSelf());
    s.find("Canvas/PrivacyButton")->getComponent<eng::Button>()->press();
    EXPECT_TRUE(s.find("ConsentCanvas/TermsPanel")->activeSelf());
    s.manager()->OnClickNo();
    EXPECT_FALSE(s.find("ConsentCanvas/TermsPanel")->activeSelf());
    // The fallback of 7 tells a stored refusal from a missing key: without a stored value this
    // would read 7, not 0.
    EXPECT_EQ(eng::Settings::getInt("userConsent", 7), 0);
    EXPECT_FALSE(eng::AdService::instance()->consent());
    s.seconds(15);
    EXPECT_EQ(s.scene(), "MainMenu");
}

} // namespace
