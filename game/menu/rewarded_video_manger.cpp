/*
 * Polls the count of unlocked levels to show one video button, and turns a finished video into one
 * more unlocked level. ShowRewardedVideo raises isLevelVideo, the ad service's completion event
 * reaches CompleteReward through a subscription held while enabled, and that flag decides whether
 * the event counts.
 */
#include "game/menu/rewarded_video_manger.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/services/ads.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"
#include "game/state/progress.h"

using game::Progress;
namespace saved = game::saved;

void RewardedVideoManger::describe(eng::Ops<RewardedVideoManger>& ops) {
    ops.op("ShowRewardedVideo", &RewardedVideoManger::ShowRewardedVideo);
    ops.op("CompleteReward", &RewardedVideoManger::CompleteReward);
}

void RewardedVideoManger::onEnable() {
    if (auto* ads = eng::AdService::instance())
        subscription_ = ads->rewardedVideoCompleted.subscribe(this, [this] { CompleteReward(); });
}

void RewardedVideoManger::onDisable() {
    // A subscription_ of 0 stands for none, so nothing is unsubscribed twice.
    if (auto* ads = eng::AdService::instance(); ads && subscription_) ads->rewardedVideoCompleted.unsubscribe(subscription_);
    subscription_ = 0;
}

void RewardedVideoManger::update() {
    const int u = Progress::get(saved::unlockedLevels);
    // With 3 levels unlocked, indices 0 to 2 are open, so only the button at index 3 shows.
    for (size_t i = 0; i < RewardedVideoObject.size(); ++i)
        if (eng::Object* o = RewardedVideoObject[i].get()) o->setActive(int(i) == u);
    if (u >= 0 && u < Level_Manager::Total_Levels && size_t(u) < RewardedVideoObject.size()) {
        if (eng::Object* o = RewardedVideoObject[size_t(u)].get()) rewardedVideo = o->getComponentInChildren<eng::Button>(true);
        if (eng::Button* b = rewardedVideo.get()) b->interactable = IsVideoLoaded();
    }
}

bool RewardedVideoManger::IsVideoLoaded() const {
    auto* ads = eng::AdService::instance();
    return ads && ads->isRewardedVideoAvailable(kRewardedPlacement);
}

void RewardedVideoManger::ShowRewardedVideo() {
    // Raised before the show call, so a completion reported during that call still counts.
    isLevelVideo = true;
    eng::log("Reward ad");
    if (auto* ads = eng::AdService::instance()) ads->showRewardedVideo(kRewardedPlacement);
}

void RewardedVideoManger::CompleteReward() {
    if (!isLevelVideo) return; // a video started elsewhere
    eng::log("Complete Reward Complete");
    Progress::set(saved::unlockedLevels, Progress::get(saved::unlockedLevels) + 1);
    // Lowered so that one video opens one level: a second completion event returns at the top.
    isLevelVideo = false;
}
