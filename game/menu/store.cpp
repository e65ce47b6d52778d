/*
 * Grants store rewards and keeps the offer buttons in step with what has been taken. DisableButton
 * and GiveReward record which button and which reward are meant, and OnVideoComplete reads both,
 * whether GiveReward calls it directly or the ad service's event does. Each grant marks the saved
 * item for its index, and hideTakenOffers reads those marks when the screen opens.
 */
#include "game/menu/store.h"

#include "engine/services/ads.h"
#include "game/menu/lock_handler.h"
#include "game/menu/ui_handler.h"
#include "game/state/progress.h"

using game::Progress;
namespace saved = game::saved;

namespace {
void hide(const eng::ObjRef& o) {
    if (eng::Object* p = o.get()) p->setActive(false);
}
} // namespace

void Store::describe(eng::Ops<Store>& ops) {
    ops.op<eng::ObjRef>("DisableButton", &Store::DisableButton);
    ops.op<int>("GiveReward", &Store::GiveReward);
    ops.op("OnVideoComplete", &Store::OnVideoComplete);
    ops.op("UnlockAllLevels", &Store::UnlockAllLevels);
    ops.op("UnlockAllTrucks", &Store::UnlockAllTrucks);
    ops.op("UnlockAllTrains", &Store::UnlockAllTrains);
    ops.op("UnlockAllGame", &Store::UnlockAllGame);
}

void Store::onEnable() {
    // An offer may have been granted elsewhere (a carousel's unlock-all pop-up) since the last visit.
    hideTakenOffers();
    if (auto* ads = eng::AdService::instance())
        subscription_ = ads->rewardedVideoCompleted.subscribe(this, [this] { OnVideoComplete(); });
}

void Store::onDisable() {
    if (auto* ads = eng::AdService::instance(); ads && subscription_) ads->rewardedVideoCompleted.unsubscribe(subscription_);
    subscription_ = 0;
}

void Store::start() { hideTakenOffers(); }

// Only hides, never shows: a button that is already off stays off. Buttons and saved items share
// their index, so item 2 at 1 hides buttons[2], the all-trucks offer. The notice comes last
// because it counts the buttons still on.
void Store::hideTakenOffers() {
    if (Progress::get(saved::everythingUnlocked) == 1) {
        for (auto& b : buttons) hide(b);
        if (UI_Handler* ui = UI_Handler::instance()) hide(ui->unlockAllGamePanel);
    } else {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (Progress::get(saved::item, int(i)) == 1) hide(buttons[i]);
    }
    showNoticeWhenAllTaken();
}

// With no offer left the store says so plainly instead of showing an empty screen.
void Store::showNoticeWhenAllTaken() {
    bool anyLeft = false;
    // Tests the button's own active state, not that of its parents. Unassigned entries do not
    // count as offers left.
    for (auto& b : buttons)
        if (eng::Object* o = b.get(); o && o->activeSelf()) anyLeft = true;
    if (eng::Object* n = allTakenNotice.get()) n->setActive(!anyLeft);
}

// Only remembers the button; OnVideoComplete hides it. A control must therefore call this before
// GiveReward, which completes the reward within the same call.
void Store::DisableButton(eng::ObjRef button) { buttonToDisbale = button; }

void Store::GiveReward(int index) {
    // Stored before the video is shown, because the completion event carries no index of its own.
    rewardIndex = index;
    if (auto* ads = eng::AdService::instance(); ads && ads->isRewardedVideoAvailable(kRewardedPlacement)) {
        ads->showRewardedVideo(kRewardedPlacement);
    } else {
        if (eng::Object* p = videoNotAvailablePanel.get()) p->setActive(true);
        if (ads) ads->loadRewardedVideo(kRewardedPlacement);
    }
    // Must be set before OnVideoComplete: otherwise the Everything reward would reach
    // UnlockAllGame and only start a video there.
    isVideoPlayedOnce = true;
    OnVideoComplete();
}

void Store::OnVideoComplete() {
    UI_Handler* ui = UI_Handler::instance();
    switch (rewardIndex) {
    case AllLevels:
        UnlockAllLevels();
        break;
    case AllTrucks:
        UnlockAllTrucks();
        if (ui) hide(ui->unlockAllTrucksPanel);
        break;
    case AllTrains:
        UnlockAllTrains();
        if (ui) hide(ui->unlockAllTrainsPanel);
        break;
    case Everything:
        UnlockAllGame();
        break;
    case TruckVideo:
        // The lock handler decides what the video is worth: it adds one to the count and unlocks
        // at three.
        if (auto* l = lockHandlerTrucks.get()) l->SetVideoPrefs();
        break;
    case TrainVideo:
        if (auto* l = lockHandler.get()) l->SetVideoPrefs();
        break;
    default:
        break;
    }
    Progress::set(saved::item, rewardIndex, 1);
    hide(buttonToDisbale);
    showNoticeWhenAllTaken();
}

void Store::UnlockAllLevels() { Progress::unlockAllLevels(); }
void Store::UnlockAllTrucks() { Progress::unlockAllTrucks(); }
void Store::UnlockAllTrains() { Progress::unlockAllTrains(); }

// Called directly with isVideoPlayedOnce still false, it starts a video and returns without
// unlocking. Through GiveReward the flag is already set, so it unlocks at once.
void Store::UnlockAllGame() {
    if (!isVideoPlayedOnce) {
        isVideoPlayedOnce = true;
        if (auto* ads = eng::AdService::instance()) ads->showRewardedVideo(kRewardedPlacement);
        return;
    }
    Progress::unlockEverything();
    if (UI_Handler* ui = UI_Handler::instance()) hide(ui->unlockAllGamePanel);
    for (auto& b : buttons) hide(b);
}
