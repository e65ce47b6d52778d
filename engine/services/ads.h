#pragma once
// A local "house ad" service with the operations of an ad-mediation kit. No ad network is
// reachable, so interstitials and rewarded videos are full-screen panels of our own:
// an interstitial can be closed after 2 s of real time, a rewarded video counts down 5 s
// and then fires the completed event (closing it early grants nothing), a banner is a strip
// at the bottom of the screen. Headless, the panels run on the clock alone.
#include "engine/core/engine.h"
#include "engine/core/events.h"

#include <string>
#include <vector>

namespace eng {

class AdService : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Ads;
    enum class Fill { Ready, None }; // whether a rewarded video is ever ready
    enum class PanelKind { None, Interstitial, RewardedVideo };

    static constexpr double kInterstitialMinSeconds = 2.0;
    static constexpr double kRewardedSeconds = 5.0;

    /// The service of the running engine; null when the game runs without one (`--ads absent`).
    static AdService* instance();
    /// Creates the service for the current engine.
    static AdService& install(Fill fill, bool autoClose);

    /// Panels close by themselves once they may (headless runs, where no one can press close).
    void setAutoClose(bool on) { autoClose_ = on; }

    void initialize(bool consent);
    bool initialized() const { return initialized_; }
    bool consent() const { return consent_; }

    void showBanner(int placement);
    void hideBanner();
    void destroyBanners();
    bool bannerVisible() const { return bannerVisible_; }
    int bannerPlacement() const { return bannerPlacement_; }

    void showInterstitial(int placement);
    bool isRewardedVideoAvailable(int placement) const;
    void loadRewardedVideo(int placement);
    void showRewardedVideo(int placement);

    /// Fires, without arguments, after a rewarded video was watched to the end; delivered on the
    /// main thread between frames to every live subscriber.
    AppEvent<> rewardedVideoCompleted;

    // The panel on screen, for the UI that draws it and for the player's close button.
    PanelKind panel() const { return panel_; }
    int panelPlacement() const { return panelPlacement_; }
    /// Seconds the panel has been up, in real time.
    double panelSeconds() const;
    /// Whole seconds left on a rewarded video's countdown.
    int rewardedSecondsLeft() const;
    bool canClosePanel() const;
    /// The player closes the panel: an interstitial once its 2 s are up; a rewarded video at
    /// any time, without reward.
    void closePanel();
    /// "personalised" or "non-personalised", as shown on the panels.
    std::string_view consentLabel() const { return consent_ ? "personalised" : "non-personalised"; }

    /// What the game asked of the service, in order ("banner 0", "interstitial 1", "rewarded 5", ...).
    const std::vector<std::string>& history() const { return history_; }

    void beginFrame() override;
    void dumpState(nlohmann::json& j) override;

private:
    void record(std::string what);
    Fill fill_ = Fill::Ready;
    bool autoClose_ = true;
    bool initialized_ = false;
    bool consent_ = false;
    bool bannerVisible_ = false;
    int bannerPlacement_ = -1;
    PanelKind panel_ = PanelKind::None;
    int panelPlacement_ = -1;
    double panelOpenedAt_ = 0;
    std::vector<std::string> history_;
};

} // namespace eng
