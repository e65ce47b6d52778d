#pragma once
// The watch-a-video button on the first locked level of the level screen: a completed video that
// this component started opens the next level.
#include "engine/core/component.h"

#include <cstdint>
#include <vector>

namespace eng {
class Button;
}

class RewardedVideoManger : public eng::Behaviour<RewardedVideoManger> {
public:
    static constexpr int kRewardedPlacement = 5;

    std::vector<eng::ObjRef> RewardedVideoObject; // one video button per level index
    eng::Ref<eng::Button> rewardedVideo;          // the video button now in use
    bool isLevelVideo = false;                    // a level video was started here and not yet rewarded

    static void describe(eng::Ops<RewardedVideoManger>& ops);

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void ShowRewardedVideo();
    void CompleteReward();
    bool IsVideoLoaded() const;

private:
    uint32_t subscription_ = 0;
};
