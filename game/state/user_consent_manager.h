#pragma once
// The start-up consent screen: asks once for the terms and privacy consent, hands the answer
// to the ad service and moves on to the next scene in build order. In later scenes it only
// offers the privacy button that reopens the panel.
#include "engine/core/object.h"

class UserConsentManager : public eng::Behaviour<UserConsentManager> {
public:
    eng::ObjRef TermsPanel;
    eng::ObjRef PrivacyButton;
    eng::ObjRef Background;
    bool userConsent = false;

    static constexpr float kStepDelay = 5.0f; // LoadNextScene, then Loading, each 5 s later

    void awake() override;
    void OnClickYes();
    void OnClickNo();
    void LoadNextScene();
    void Loading();

    static void describe(eng::Ops<UserConsentManager>& o) {
        o.op("OnClickYes", &UserConsentManager::OnClickYes);
        o.op("OnClickNo", &UserConsentManager::OnClickNo);
        o.op("LoadNextScene", &UserConsentManager::LoadNextScene);
        o.op("Loading", &UserConsentManager::Loading);
    }

private:
    void answer(bool yes);
    void initialiseAds();
};
