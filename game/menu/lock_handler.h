#pragma once
// Locks of the selection screens: every frame they show whether the model on show is locked and
// its price; they buy it with coins and count rewarded videos toward a free unlock at three.
// `LockHandler` serves the train carousel (and, in level mode, the lock marks of the level
// buttons); `LockHandlerTrucks` the truck carousel. The two share one shape, `VehicleLock`.
#include "engine/core/component.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Text;
}
class UI_Handler;

namespace game {
/// What a locked model's video counter still asks for: the videos that unlock it. A counter shared
/// with the other vehicle of the same index may already stand at 3 or more; the next video then
/// unlocks this one, so a locked model never reads as done.
inline std::string videoCounterText(int count) {
    const int left = count >= 3 ? 1 : 3 - (count < 0 ? 0 : count);
    return std::to_string(left) + (left == 1 ? " more video" : " more videos");
}
} // namespace game

template <class Self>
class VehicleLock : public eng::Behaviour<Self> {
public:
    enum class UI_Type : int { Level_Selection = 0, Character_Selection = 1, Weapon_Selection = 2 };

    UI_Type type = UI_Type::Character_Selection;
    std::vector<int> value; // prices in coins, by model index
    eng::ObjRef Buy;
    eng::ObjRef Select;
    eng::Ref<eng::Text> price;
    std::vector<eng::ObjRef> Locks;
    std::vector<eng::ObjRef> LevelsText;
    eng::ObjRef NotEnoughMoney;
    int index = 0;
    bool check = false;
    std::string Prefvalue;
    int videoCount = 0;
    eng::Ref<eng::Text> videoCountText;
    eng::Ref<eng::Text> videoCountNotEnoughCash;

    static void describe(eng::Ops<Self>& ops) {
        ops.op("BuyItem", &Self::BuyItem);
        ops.op("SetVideoPrefs", &Self::SetVideoPrefs);
        ops.op("UnlockByVideo", &Self::UnlockByVideo);
    }

    void onEnable() override;
    void start() override;
    void update() override;

    void BuyItem();
    void SetVideoPrefs();
    void UnlockByVideo();

protected:
    Self& self() { return static_cast<Self&>(*this); }
    /// Points `index`, `Prefvalue` and `check` at the model on show.
    void followShownModel();
    void reloadCounter();
    void writeCounters();
    /// Makes the model `index` the carousel's last unlocked one.
    void rememberUnlocked();
};

class LockHandler : public VehicleLock<LockHandler> {
public:
    bool trainSelection = false; // true on the train selection screen

    // What makes this the train lock.
    static int shownIndex();
    static void setLastUnlocked(UI_Handler& ui, int index);
    static const std::vector<std::string>& flagKeys();
    static const char* unlockLogPrefix() { return "__________________ train selection pref value: "; }
    void setIndicator();
    void hideLockPanel();
    bool countersAtStart() const { return trainSelection; }
    void afterPurchase();
    void afterShortCoins();
};

class LockHandlerTrucks : public VehicleLock<LockHandlerTrucks> {
public:
    static int shownIndex();
    static void setLastUnlocked(UI_Handler& ui, int index);
    static const std::vector<std::string>& flagKeys();
    static const char* unlockLogPrefix() { return "__________________ truck selection pref value: "; }
    void setIndicator();
    void hideLockPanel();
    bool countersAtStart() const { return true; }
    void afterPurchase() {}
    void afterShortCoins();
};

extern template class VehicleLock<LockHandler>;
extern template class VehicleLock<LockHandlerTrucks>;
