#pragma once
// The store screen: offers that unlock all levels, all trucks, all trains or everything, and the
// bookkeeping of the per-vehicle video rewards asked for by the lock pop-ups. Every reward is
// granted when asked for; a rewarded video that completes later grants the last one again.
#include "engine/core/component.h"

#include <cstdint>
#include <vector>

class LockHandler;
class LockHandlerTrucks;

class Store : public eng::Behaviour<Store> {
public:
    /// Reward indices of `GiveReward`, also the item index of the key "item" + index.
    enum Reward : int {
        AllLevels = 1,
        AllTrucks = 2,
        AllTrains = 3,
        Everything = 4,
        TruckVideo = 5,
        TrainVideo = 6,
    };
    static constexpr int kRewardedPlacement = 5;

    eng::Ref<LockHandler> lockHandler;
    eng::Ref<LockHandlerTrucks> lockHandlerTrucks;
    std::vector<eng::ObjRef> buttons; // offer buttons by item index; entry 0 has no offer
    eng::ObjRef videoNotAvailablePanel;
    eng::ObjRef buttonToDisbale;
    /// Shown, in place of the offers, once every offer has been taken.
    eng::ObjRef allTakenNotice;
    int rewardIndex = 0;
    bool isVideoPlayedOnce = false;

    static void describe(eng::Ops<Store>& ops);

    void onEnable() override;
    void onDisable() override;
    void start() override;

    void DisableButton(eng::ObjRef button);
    void GiveReward(int index);
    void OnVideoComplete();
    void UnlockAllLevels();
    void UnlockAllTrucks();
    void UnlockAllTrains();
    void UnlockAllGame();

private:
    void hideTakenOffers();
    void showNoticeWhenAllTaken();

    uint32_t subscription_ = 0;
};
