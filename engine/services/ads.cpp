/*
 * Keeps the ad state as a few flags plus one current panel, timed from the moment it opened. The
 * show methods record the request and open a panel when none is up; closePanel or the checks in
 * beginFrame end it, and only a rewarded video that runs its full time posts the completed event.
 * Nothing is drawn here: the state is there to be polled.
 */
#include "engine/services/ads.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eng {

AdService* AdService::instance() { return Engine::exists() ? Engine::current().findSystem<AdService>() : nullptr; }

AdService& AdService::install(Fill fill, bool autoClose) {
    AdService& s = Engine::current().system<AdService>();
    s.fill_ = fill;
    s.autoClose_ = autoClose;
    return s;
}

void AdService::record(std::string what) {
    // Logged first, because the move below leaves the string unspecified.
    log("Ads: " + what);
    history_.push_back(std::move(what));
}

void AdService::initialize(bool consent) {
    initialized_ = true;
    consent_ = consent;
    record(std::string("initialise ") + (consent ? "consent" : "no-consent"));
}

void AdService::showBanner(int placement) {
    bannerVisible_ = true;
    bannerPlacement_ = placement;
    record("banner " + std::to_string(placement));
}

void AdService::hideBanner() {
    bannerVisible_ = false;
    record("hide-banner");
}

// Unlike hiding, this also forgets the placement.
void AdService::destroyBanners() {
    bannerVisible_ = false;
    bannerPlacement_ = -1;
    record("destroy-banners");
}

void AdService::showInterstitial(int placement) {
    // Recorded before the check, so the history also holds requests that open nothing.
    record("interstitial " + std::to_string(placement));
    if (panel_ != PanelKind::None) return; // one full-screen ad at a time
    panel_ = PanelKind::Interstitial;
    panelPlacement_ = placement;
    panelOpenedAt_ = Time::unscaledTime();
}

bool AdService::isRewardedVideoAvailable(int) const { return fill_ == Fill::Ready && panel_ == PanelKind::None; }

// Only records the request; availability depends on the fill and the current panel, not on
// loading.
void AdService::loadRewardedVideo(int placement) { record("load-rewarded " + std::to_string(placement)); }

void AdService::showRewardedVideo(int placement) {
    record("rewarded " + std::to_string(placement));
    if (fill_ != Fill::Ready || panel_ != PanelKind::None) return;
    panel_ = PanelKind::RewardedVideo;
    panelPlacement_ = placement;
    panelOpenedAt_ = Time::unscaledTime();
}

double AdService::panelSeconds() const {
    return panel_ == PanelKind::None ? 0.0 : Time::unscaledTime() - panelOpenedAt_;
}

int AdService::rewardedSecondsLeft() const {
    if (panel_ != PanelKind::RewardedVideo) return 0;
    // Rounds up: 1.2 s in, 3.8 s remain and 4 is shown. The 1e-9 stops noise just above a whole
    // second from adding one.
    return int(std::ceil(std::max(0.0, kRewardedSeconds - panelSeconds()) - 1e-9));
}

bool AdService::canClosePanel() const {
    // The tolerance lets a clock difference that rounds to just under 2 s count as 2 s.
    if (panel_ == PanelKind::Interstitial) return panelSeconds() + 1e-9 >= kInterstitialMinSeconds;
    return panel_ == PanelKind::RewardedVideo;
}

void AdService::closePanel() {
    if (!canClosePanel()) return;
    if (panel_ == PanelKind::RewardedVideo) record("rewarded-closed-early");
    panel_ = PanelKind::None;
}

void AdService::beginFrame() {
    // A full-screen ad owns the back key, as on a phone: it closes the ad when allowed, and the
    // game under it never sees it.
    if (panel_ != PanelKind::None && (Input::getKeyDown(Key::Escape) || Input::getKeyUp(Key::Escape))) {
        // Read before the key is consumed. A release is swallowed too, but only a press closes. As
        // this runs before the countdown check, a press on the last frame still closes the video
        // without reward.
        bool pressed = Input::getKeyDown(Key::Escape);
        Input::consumeKey(Key::Escape);
        if (pressed) closePanel();
    }
    if (panel_ == PanelKind::RewardedVideo && panelSeconds() + 1e-9 >= kRewardedSeconds) {
        // Cleared before the post, so a subscriber that asks for another video finds no panel in
        // the way.
        panel_ = PanelKind::None;
        record("rewarded-completed");
        rewardedVideoCompleted.post();
    } else if (panel_ == PanelKind::Interstitial && autoClose_ && canClosePanel()) {
        panel_ = PanelKind::None;
    }
}

void AdService::dumpState(nlohmann::json& j) {
    auto& a = j["ads"];
    a["initialized"] = initialized_;
    a["consent"] = consent_;
    a["banner"] = bannerVisible_ ? bannerPlacement_ : -1;
    a["panel"] = panel_ == PanelKind::None ? "none" : panel_ == PanelKind::Interstitial ? "interstitial" : "rewarded";
    a["history"] = history_;
}

} // namespace eng
