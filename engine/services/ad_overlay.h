#pragma once
// Draws the house ad service's panels over every scene: the banner strip at the bottom, the
// interstitial with its close button (usable after 2 s), and the rewarded video's countdown
// with a skip button that forfeits the reward. The panels block the pointer like a real ad.
#include "engine/core/engine.h"

#include <string>

namespace eng {

class Object;
class Text;
class Button;

class AdOverlay : public System {
public:
    static constexpr SystemOrder order = SystemOrder::AdOverlay;
    /// What the panels say; set by the game's content.
    struct Texts {
        std::string bannerText = "Advertisement";
        std::string interstitialTitle = "Advertisement";
        std::string interstitialBody = "";
        std::string rewardedTitle = "Watch to earn your reward";
        std::string closeLabel = "Close";
        std::string skipLabel = "Skip (no reward)";
    };
    Texts texts;

    static AdOverlay& install();

    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene&) override;
    void afterUpdate() override;

private:
    void build(Scene& scene);
    ObjRef root_, banner_, interstitial_, rewarded_;
    Ref<Component> closeText_, countdownText_, consentTextI_, consentTextR_, closeButton_;
};

} // namespace eng
