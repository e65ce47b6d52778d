/*
 * Drives the lock marks, price, purchase and video unlock for whichever vehicle a carousel shows.
 * The template reads the shown index and flag keys from its Self class, caches them in index,
 * Prefvalue and check through followShownModel, and lets BuyItem, SetVideoPrefs and UnlockByVideo
 * act on that cache. The per-vehicle classes supply the index, the key list, the scrollbar and the
 * panel to close. UI_Handler is told of each unlock so that its fallback vehicle stays current.
 */
#include "game/menu/lock_handler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"
#include "game/menu/truck_texture_selection.h"
#include "game/menu/ui_handler.h"
#include "game/state/progress.h"
#include "game/state/run_state.h"

using game::Progress;
namespace saved = game::saved;

namespace {
// A reference with no live object behind it is skipped, so a scene may leave any of these fields
// unassigned.
void setActive(const eng::ObjRef& o, bool on) {
    if (eng::Object* p = o.get()) p->setActive(on);
}
void setText(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.get()) p->text = s;
}
} // namespace

// ---- the two kinds -----------------------------------------------------------------------------

int LockHandler::shownIndex() { return Level_Manager::train; }
void LockHandler::setLastUnlocked(UI_Handler& ui, int index) {
    ui.rememberUnlocked(UI_Handler::Carousel::Train, index);
}
const std::vector<std::string>& LockHandler::flagKeys() { return UI_Handler::UnlockedCharacters.get(); }

// Places the marker between 0 and 1: with 5 trains, index 2 gives 2 / 4 = 0.5. Fewer than two
// models would make the divisor zero or wrap it around, hence the early return.
void LockHandler::setIndicator() {
    UI_Handler* ui = UI_Handler::instance();
    if (!ui || ui->Cars.size() < 2) return;
    if (auto* bar = ui->_scrollBar.get()) bar->setValue(float(Level_Manager::train) / float(ui->Cars.size() - 1));
}

void LockHandler::hideLockPanel() {
    if (UI_Handler* ui = UI_Handler::instance()) setActive(ui->characterLockPanel, false);
}

void LockHandler::afterPurchase() {
    if (trainSelection) {
        // Reload first: writeCounters prints the cached videoCount and reads nothing from the
        // saved values itself.
        reloadCounter();
        writeCounters();
    }
    if (eng::Object* o = object())
        if (auto* tex = o->getComponent<TruckTextureSelection>()) tex->SetTexture(index);
}

// The pop-up's counter must be the shown train's, not the one counted when the scene started.
void LockHandler::afterShortCoins() {
    reloadCounter();
    writeCounters();
}

int LockHandlerTrucks::shownIndex() { return Level_Manager::truck; }
void LockHandlerTrucks::setLastUnlocked(UI_Handler& ui, int index) {
    ui.rememberUnlocked(UI_Handler::Carousel::Truck, index);
}
const std::vector<std::string>& LockHandlerTrucks::flagKeys() { return UI_Handler::unlockedTrucks.get(); }

void LockHandlerTrucks::setIndicator() {
    UI_Handler* ui = UI_Handler::instance();
    if (!ui || ui->trucks.size() < 2) return;
    if (auto* bar = ui->_scrollBarT.get()) bar->setValue(float(Level_Manager::truck) / float(ui->trucks.size() - 1));
}

void LockHandlerTrucks::hideLockPanel() {
    if (UI_Handler* ui = UI_Handler::instance()) setActive(ui->truckLockPanel, false);
}

void LockHandlerTrucks::afterShortCoins() {
    reloadCounter();
    writeCounters();
}

// ---- the shared shape --------------------------------------------------------------------------

template <class Self>
void VehicleLock<Self>::reloadCounter() {
    // The count is stored by index alone, with no vehicle kind in the key, which is why train i
    // and truck i share it.
    videoCount = Progress::get(saved::unlockCount, Self::shownIndex());
}

template <class Self>
void VehicleLock<Self>::writeCounters() {
    const std::string label = game::videoCounterText(videoCount);
    setText(videoCountText, label);
    setText(videoCountNotEnoughCash, label);
}

// Runs every frame in Character_Selection, so the cache follows the carousel without being told of
// a step. An index outside the key list only clears check; index and Prefvalue keep their former
// values.
template <class Self>
void VehicleLock<Self>::followShownModel() {
    const int i = Self::shownIndex();
    const auto& keys = Self::flagKeys();
    if (i < 0 || size_t(i) >= keys.size()) {
        check = false;
        return;
    }
    check = Progress::get(saved::unlockFlag, keys[size_t(i)]) == 0;
    index = i;
    Prefvalue = keys[size_t(i)];
}

template <class Self>
void VehicleLock<Self>::onEnable() {
    // Selecting the current level again changes no choice; it redraws the level marks for a screen
    // that has just opened.
    if (UI_Handler* ui = UI_Handler::instance()) ui->Onlevel_click(Level_Manager::levels);
    self().setIndicator();
}

template <class Self>
void VehicleLock<Self>::start() {
    if (self().countersAtStart()) {
        reloadCounter();
        writeCounters();
    }
}

template <class Self>
void VehicleLock<Self>::update() {
    if (type == UI_Type::Character_Selection) {
        followShownModel();
        // In this mode the first two entries of Locks are marks for the one model on show, not one
        // mark per model.
        for (size_t i = 0; i < Locks.size() && i < 2; ++i) setActive(Locks[i], check);
        if (eng::Text* p = price.get()) {
            // The price is blank for an unlocked model and for one that has no entry in value.
            const bool priced = check && index >= 0 && size_t(index) < value.size();
            p->text = priced ? std::to_string(value[size_t(index)]) : std::string();
        }
    } else if (type == UI_Type::Level_Selection) {
        // unlockedLevels is a count while i starts at 0: with 3 unlocked, levels 0 to 2 show their
        // text and level 3 onward show a lock.
        const int u = Progress::get(saved::unlockedLevels);
        for (size_t i = 0; i < Locks.size(); ++i) {
            setActive(Locks[i], int(i) >= u);
            if (i < LevelsText.size()) setActive(LevelsText[i], int(i) < u);
        }
    }
    if (Buy && Select) setActive(Buy, check);
}

template <class Self>
void VehicleLock<Self>::BuyItem() {
    if (index < 0 || size_t(index) >= value.size()) {
        eng::log("No price for model " + std::to_string(index));
        return;
    }
    const int coins = Progress::get(saved::money);
    const int p = value[size_t(index)];
    // Holding exactly the price is enough: 500 coins buy a model that costs 500.
    if (coins < p) {
        if (type == UI_Type::Weapon_Selection) {
            if (UI_Handler* ui = UI_Handler::instance()) ui->OnWeaponSelect();
        } else if (type == UI_Type::Character_Selection) {
            setActive(NotEnoughMoney, true);
            self().afterShortCoins();
        }
        return;
    }
    // Only a locked model on show can be bought: nothing else may take the player's coins.
    if (Prefvalue.empty() || Progress::unlocked(Prefvalue)) return;
    // Coins and flag change together before the save, and the carousel's fallback is updated only
    // once the model is owned.
    Progress::addCoins(-p);
    Progress::set(saved::unlockFlag, Prefvalue, 1);
    Progress::save();
    rememberUnlocked();
    self().afterPurchase();
}

template <class Self>
void VehicleLock<Self>::SetVideoPrefs() {
    // The reward may arrive while this screen is hidden; it counts for the model chosen now.
    if (type == UI_Type::Character_Selection) followShownModel();
    const int i = Self::shownIndex();
    // The returned count already includes this video: a stored 2 comes back as 3 and passes the
    // test below.
    videoCount = Progress::addUnlockVideo(i);
    writeCounters();
    // Train i and truck i share the counter, so it may already stand at 3 or more when this
    // vehicle's own third video comes in; the flag tells whether it still has to be unlocked.
    const auto& keys = Self::flagKeys();
    if (videoCount >= 3 && i >= 0 && size_t(i) < keys.size() && !Progress::unlocked(keys[size_t(i)]))
        UnlockByVideo();
}

// Sets the flag without touching coins, then closes both pop-ups that could have asked for the
// video. It acts on Prefvalue, so in Character_Selection followShownModel must have run for the
// model meant.
template <class Self>
void VehicleLock<Self>::UnlockByVideo() {
    if (!Prefvalue.empty()) {
        Progress::set(saved::unlockFlag, Prefvalue, 1);
        rememberUnlocked();
    }
    eng::log(std::string(Self::unlockLogPrefix()) + Prefvalue);
    self().hideLockPanel();
    setActive(NotEnoughMoney, false);
}

template <class Self>
void VehicleLock<Self>::rememberUnlocked() {
    // Backing out of the carousel from a locked model returns to this one, not an older choice.
    if (UI_Handler* ui = UI_Handler::instance()) Self::setLastUnlocked(*ui, index);
}

// The member bodies live in this file, so other files link against these two instantiations.
// Another vehicle class needs its own line here, after the definitions, and a matching extern line
// in the header.
template class VehicleLock<LockHandler>;
template class VehicleLock<LockHandlerTrucks>;
