/*
 * Decides at scene start whether to ask for consent, then passes the answer to the ad service. In
 * the scene with build index 0, a stored answer leads straight on, while a first run opens the
 * panel and waits for answer(). Moving on takes two delayed steps, LoadNextScene and then Loading,
 * 10 seconds in all.
 */
#include "game/state/user_consent_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "game/state/progress.h"

using game::Progress;
namespace saved = game::saved;

namespace {
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
} // namespace

void UserConsentManager::initialiseAds() {
    // Does nothing without an ad service; otherwise it passes the current answer, so userConsent
    // must be set first.
    if (auto* ads = eng::AdService::instance()) ads->initialize(userConsent);
}

void UserConsentManager::awake() {
    eng::Analytics::initialize();
    if (eng::scenes().activeBuildIndex() == 0) {
        if (Progress::get(saved::termsShown) != 0) {
            userConsent = Progress::get(saved::userConsent) != 0;
            eng::log(std::string("User consent: ") + (userConsent ? "true" : "false"));
            initialiseAds();
            // The string must match a name registered in describe().
            invoke("LoadNextScene", kStepDelay);
        } else {
            setActive(TermsPanel, true);
        }
    } else {
        setActive(Background, false);
        setActive(PrivacyButton, true);
        // A later scene hands over the answer in force, not a blank refusal.
        if (Progress::get(saved::termsShown) != 0) userConsent = Progress::get(saved::userConsent) != 0;
    }
    initialiseAds();
}

void UserConsentManager::answer(bool yes) {
    Progress::set(saved::userConsent, yes ? 1 : 0);
    // This flag tells a refusal from no answer yet, as userConsent reads 0 in both cases.
    Progress::set(saved::termsShown, 1);
    userConsent = yes;
    initialiseAds();
    eng::log(std::string("User consent: ") + (userConsent ? "true" : "false"));
    setActive(TermsPanel, false);
    // In later scenes a changed answer is stored and the player stays there.
    if (eng::scenes().activeBuildIndex() == 0) invoke("LoadNextScene", kStepDelay);
}

void UserConsentManager::OnClickYes() { answer(true); }
void UserConsentManager::OnClickNo() { answer(false); }

void UserConsentManager::LoadNextScene() {
    eng::Analytics::initialize();
    invoke("Loading", kStepDelay);
}

void UserConsentManager::Loading() { eng::scenes().loadScene(eng::scenes().activeBuildIndex() + 1); }
