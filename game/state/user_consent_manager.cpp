/*
 * Decides at start-up whether to ask for consent, stores the answer in Settings and passes it to
 * the ad service. In scene 0 a stored answer leads straight to the delayed scene change; otherwise
 * the panel opens and the player's answer starts that change. Other scenes recall the stored
 * answer and show the privacy button.
 */
#include "game/state/user_consent_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings.h"

namespace {
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
} // namespace

void UserConsentManager::initialiseAds() {
    if (auto* ads = eng::AdService::instance()) ads->initialize(userConsent);
}

void UserConsentManager::awake() {
    eng::Analytics::initialize();
    if (eng::scenes().activeBuildIndex() == 0) {
        // TermsShown tells a player who was never asked from one who refused, since userConsent
        // reads 0 for both.
        if (eng::Settings::getInt("TermsShown", 0) != 0) {
            userConsent = eng::Settings::getInt("userConsent", 0) != 0;
            eng::log(std::string("User consent: ") + (userConsent ? "true" : "false"));
            initialiseAds();
            invoke("LoadNextScene", kStepDelay);
        } else {
            setActive(TermsPanel, true);
        }
    } else {
        setActive(Background, false);
        setActive(PrivacyButton, true);
        // A later scene hands over the answer in force, not a blank refusal.
        if (eng::Settings::getInt("TermsShown", 0) != 0) userConsent = eng::Settings::getInt("userConsent", 0) != 0;
    }
    initialiseAds();
}

void UserConsentManager::answer(bool yes) {
    eng::Settings::setInt("userConsent", yes ? 1 : 0);
    eng::Settings::setInt("TermsShown", 1);
    userConsent = yes;
    initialiseAds();
    eng::log(std::string("User consent: ") + (userConsent ? "true" : "false"));
    setActive(TermsPanel, false);
    // An answer given in a later scene must not move the player on.
    if (eng::scenes().activeBuildIndex() == 0) invoke("LoadNextScene", kStepDelay);
}

void UserConsentManager::OnClickYes() { answer(true); }
void UserConsentManager::OnClickNo() { answer(false); }

// Second half of the wait: 5 s before this call and 5 s after it, so the scene changes about 10 s
// after the answer.
void UserConsentManager::LoadNextScene() {
    eng::Analytics::initialize();
    invoke("Loading", kStepDelay);
}

void UserConsentManager::Loading() { eng::scenes().loadScene(eng::scenes().activeBuildIndex() + 1); }
