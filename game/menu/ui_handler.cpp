/*
 * Runs the menu: it switches screens, steps through levels, trucks and trains, and loads the
 * gameplay scene. The usual path is Onlevel_select, then the truck carousel, the train carousel or
 * both, then LoadLevel. The picks live in Level_Manager, where the lock handlers read the vehicle
 * on show; truckIndex and shipIndex keep the last unlocked vehicle seen, as a fallback when the
 * player leaves from a locked one. Both carousels share step and confirmShown, which reach their
 * state through CarouselParts. update handles Escape and shows the saved coins and sound state
 * every frame.
 */
#include "game/audio/audio_manager.h"
#include "game/menu/ui_handler.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/services/links.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"
#include "game/menu/lock_handler.h"
#include "game/menu/store.h"
#include "game/menu/truck_texture_selection.h"
#include "game/state/progress.h"
#include "game/state/run_state.h"

#include <nlohmann/json.hpp>

using game::Progress;
namespace saved = game::saved;

namespace {
constexpr const char* kMainMenuOpened = "UI_Navigation:Main_Menu:Screen_Opened";
constexpr const char* kLevelSelectionOpened = "UI_Navigation:Level_Selection_Screen:Screen_Opened";
constexpr const char* kTrainSelectionOpened = "UI_Navigation:Train_Selection:Screen_Opened";
constexpr const char* kVehicleConfirmed = "UI_Navigation:Level_Selection:Screen_Opened";
constexpr const char* kGameplayOpened = "UI_Navigation:Gameplay:Screen_Opened";

constexpr int kBannerPlacement = 0;
constexpr int kPlayInterstitial = 1;
constexpr int kExitInterstitial = 6;

bool flagSet(const std::string& key) { return Progress::unlocked(key); }
} // namespace

// What differs between the truck and the train carousel.
struct UI_Handler::CarouselParts {
    // These are references, so writing shown or lastUnlocked changes Level_Manager and the handler
    // directly. Build the struct with parts() where it is needed instead of storing it.
    std::vector<eng::ObjRef>& models;
    const std::vector<std::string>& flags;
    eng::Ref<eng::Scrollbar>& indicator;
    int& shown;        // the run's chosen model
    int& lastUnlocked; // truckIndex or shipIndex
    eng::ObjRef& lockPanel;
    eng::Text* videoCount;
};

// Maps a carousel to its own state. videoCount comes back null when the lock handler or its text
// is not assigned, so callers must test it.
UI_Handler::CarouselParts UI_Handler::parts(Carousel which) {
    if (which == Carousel::Truck) {
        LockHandlerTrucks* lock = lockHandlerTrucks.get();
        return {trucks, unlockedTrucks.get(), _scrollBarT, Level_Manager::truck, truckIndex, truckLockPanel,
                lock ? lock->videoCountText.get() : nullptr};
    }
    LockHandler* lock = lockHandler.get();
    return {Cars, UnlockedCharacters.get(), _scrollBar, Level_Manager::train, shipIndex, characterLockPanel,
            lock ? lock->videoCountText.get() : nullptr};
}

// Operations are registered under these strings, so renaming one means changing whatever refers to
// it by name. LoadScene goes through co because it is a coroutine.
void UI_Handler::describe(eng::Ops<UI_Handler>& ops) {
    ops.op<bool>("OnPlayClicked", &UI_Handler::OnPlayClicked);
    ops.op<int>("Onlevel_click", &UI_Handler::Onlevel_click);
    ops.op<int>("Level_Next", &UI_Handler::Level_Next);
    ops.op("Onlevel_select", &UI_Handler::Onlevel_select);
    ops.op("OnBackLevelClicked", &UI_Handler::OnBackLevelClicked);
    ops.op("OnExitClick", &UI_Handler::OnExitClick);
    ops.op("OnYes", &UI_Handler::OnYes);
    ops.op("OnNo", &UI_Handler::OnNo);
    ops.op("OnSettingOpen", &UI_Handler::OnSettingOpen);
    ops.op("OnSettingBack", &UI_Handler::OnSettingBack);
    ops.op("ToggleSound", &UI_Handler::ToggleSound);
    ops.op("ToggleDrag", &UI_Handler::ToggleDrag);
    ops.op("ToggleTilt", &UI_Handler::ToggleTilt);
    ops.op("OnMoreApps", &UI_Handler::OnMoreApps);
    ops.op("OnRateUs", &UI_Handler::OnRateUs);
    ops.op<int>("Store_Open", &UI_Handler::Store_Open);
    ops.op("Store_Close", &UI_Handler::Store_Close);
    ops.op<int>("GiveReward", &UI_Handler::GiveReward);
    ops.op("EnableUnlockAllGamePanel", &UI_Handler::EnableUnlockAllGamePanel);
    ops.op("EnableUnlockAllTrucksPanel", &UI_Handler::EnableUnlockAllTrucksPanel);
    ops.op("EnableUnlockAllTrainsPanel", &UI_Handler::EnableUnlockAllTrainsPanel);
    ops.op<eng::ObjRef>("OnOk_Click", &UI_Handler::OnOk_Click);
    ops.op<eng::ObjRef>("OnOk_Click_Car", &UI_Handler::OnOk_Click_Car);
    ops.op("LoadLevel", &UI_Handler::LoadLevel);
    ops.co("LoadScene", &UI_Handler::LoadScene);
    ops.op("NextTruck", &UI_Handler::NextTruck);
    ops.op("PrevTruck", &UI_Handler::PrevTruck);
    ops.op("OnTruckSelect", &UI_Handler::OnTruckSelect);
    ops.op("OnBack_Truck_Clicked", &UI_Handler::OnBack_Truck_Clicked);
    ops.op("NextShip", &UI_Handler::NextShip);
    ops.op("PrevShip", &UI_Handler::PrevShip);
    ops.op("OnShipSelect", &UI_Handler::OnShipSelect);
    ops.op("OnBack_Character_Clicked", &UI_Handler::OnBack_Character_Clicked);
    ops.op("OnTruckNavigation", &UI_Handler::OnTruckNavigation);
    ops.op("OnShipNavigation", &UI_Handler::OnShipNavigation);
    ops.op("OnCharacterSelect", &UI_Handler::OnCharacterSelect);
    ops.op("OnBack_Weapon_Clicked", &UI_Handler::OnBack_Weapon_Clicked);
    ops.op("OnWeaponSelect", &UI_Handler::OnWeaponSelect);
}

// ---- helpers -----------------------------------------------------------------------------------

void UI_Handler::setActive(const eng::ObjRef& o, bool on) {
    if (eng::Object* p = o.get()) p->setActive(on);
}

// An index outside UI is ignored, so a caller may pass a screen that this scene does not have.
void UI_Handler::showScreen(int index, bool on) {
    if (index >= 0 && size_t(index) < UI.size()) setActive(UI[size_t(index)], on);
}

bool UI_Handler::screenActive(int index) const {
    if (index < 0 || size_t(index) >= UI.size()) return false;
    eng::Object* o = UI[size_t(index)].get();
    return o && o->activeSelf();
}

// Returns the lowest active index, or -1 when no screen is on, as after OnShipSelect has hidden
// the train screen for loading.
int UI_Handler::shownScreen() const {
    for (size_t i = 0; i < UI.size(); ++i)
        if (screenActive(int(i))) return int(i);
    return -1;
}

// An index that matches no model hides them all.
void UI_Handler::showOnly(const std::vector<eng::ObjRef>& models, int index) {
    for (size_t i = 0; i < models.size(); ++i) setActive(models[i], int(i) == index);
}

void UI_Handler::setIndicator(const eng::Ref<eng::Scrollbar>& bar, int index, size_t count) {
    eng::Scrollbar* s = bar.get();
    if (!s || count < 2) return; // a carousel holds at least two models
    // The first model gives 0 and the last gives 1; with 5 models, index 1 gives 1 / 4 = 0.25.
    s->setValue(float(index) / float(count - 1));
}

void UI_Handler::sendEvent(const char* name) { eng::Analytics::send(name, 0); }

// Levels count from 0. A level outside the list answers false, so callers treat it as needing a
// single carousel.
bool UI_Handler::usesTruckThenTrain(int level) {
    if (level < 0 || level >= int(levelVehicles.size())) return false;
    return levelVehicles[size_t(level)].truck && levelVehicles[size_t(level)].train;
}

// ---- lifecycle ---------------------------------------------------------------------------------

void UI_Handler::start() {
    if (auto* ads = eng::AdService::instance()) ads->showBanner(kBannerPlacement);
    // The scale applies to the whole game and outlives a scene. Left at 0, it would also stop the
    // loading bars, which LoadScene fills by deltaTime.
    eng::Time::setTimeScale(1.0f);
    Progress::createMissing();
    applySavedVolumes(); // the menu has no audio manager of its own
    EnableUnlockAllGamePanel();
    EnableUnlockAllTrucksPanel();
    EnableUnlockAllTrainsPanel();
    setActive(exitDialog, false);
    setActive(loadingImage, false);
    setIndicator(_scrollBarT, Level_Manager::truck, trucks.size());
    showOnly(trucks, Level_Manager::truck);
    setIndicator(_scrollBar, Level_Manager::train, Cars.size());
    showOnly(Cars, Level_Manager::train);
    // Full volume is only the starting point: the first update applies the saved sound switch.
    eng::AudioListener::setVolume(1.0f);
    sendEvent(kMainMenuOpened);
}

void UI_Handler::update() {
    // Escape acts on the main and level screens only. On the level screen the first press closes
    // an open lock panel and the next one goes back.
    if (eng::Input::getKeyUp(eng::Key::Escape)) {
        if (screenActive(MainScreen)) {
            // The dialog already open answers the key like its No, rather than opening again
            // behind a second interstitial.
            if (eng::Object* d = exitDialog.get(); d && d->activeSelf()) OnNo();
            else OnExitClick();
        } else if (screenActive(LevelScreen)) {
            if (eng::Object* p = lockPanel.get(); p && p->activeSelf()) p->setActive(false);
            else OnBackLevelClicked();
        }
    }

    const std::string coins = eng::formatDigits(Progress::get(saved::money), 4);
    for (auto& t : moneyText)
        if (eng::Text* text = t.get()) text->text = coins;

    // The saved value is inverted: 1 means muted. Applying it every frame makes the saved value
    // win, so a change to the listener's volume that is not also saved lasts only until the next
    // update.
    applySound(Progress::get(saved::soundStatus) != 1);
}

void UI_Handler::applySound(bool on) {
    eng::AudioListener::setVolume(on ? 1.0f : 0.0f);
    if (eng::Slider* s = soundSlider.get()) s->setValue(on ? 1.0f : 0.0f);
    setActive(soundOff, !on);
    setActive(soundOn, on);
}

// ---- navigation and level selection ------------------------------------------------------------

void UI_Handler::OnPlayClicked(bool ad) {
    // With ad false the screens switch without an interstitial and without the analytics event.
    showScreen(MainScreen, false);
    showScreen(LevelScreen, true);
    if (ad) {
        if (auto* ads = eng::AdService::instance()) ads->showInterstitial(kPlayInterstitial);
        sendEvent(kLevelSelectionOpened);
    }
}

void UI_Handler::Onlevel_click(int level) {
    eng::log("Hello");
    // This is the run's level choice, which Onlevel_select and the carousels read later. It is
    // stored without a range check; a level with no matching image simply leaves every mark off.
    Level_Manager::levels = level;
    for (size_t i = 0; i < pressedImages.size(); ++i) setActive(pressedImages[i], int(i) == Level_Manager::levels);
    for (size_t i = 0; i < LevelImages.size(); ++i) setActive(LevelImages[i], int(i) == level);
}

void UI_Handler::Level_Next(int index) {
    // Wraps by at most one round, so index must not exceed kOfferedLevels in size. From the last
    // level, kOfferedLevels - 1, a step of +1 gives 0; from level 0 a step of -1 gives the last.
    int l = Level_Manager::levels + index;
    if (l >= kOfferedLevels) l -= kOfferedLevels;
    else if (l < 0) l += kOfferedLevels;
    eng::log(std::to_string(l) + "   " + std::to_string(index));
    Onlevel_click(l);
}

void UI_Handler::showCarouselEntry() {
    // The carousels open on the vehicles chosen last time; one that is open counts as seen, so
    // backing out after stepping onto a locked model returns to it.
    for (Carousel which : {Carousel::Truck, Carousel::Train}) {
        CarouselParts c = parts(which);
        const int i = c.shown;
        showOnly(c.models, i);
        setIndicator(c.indicator, i, c.models.size());
        // A locked vehicle on show leaves lastUnlocked as it was, so the way back still leads to
        // an unlocked one.
        if (i >= 0 && i < int(c.flags.size()) && flagSet(c.flags[size_t(i)])) c.lastUnlocked = i;
    }
}

void UI_Handler::Onlevel_select() {
    const int level = Level_Manager::levels;
    // unlockedLevels is a count and level starts at 0: with 3 unlocked, levels 0 to 2 pass and
    // level 3 opens the lock panel.
    if (level >= Progress::get(saved::unlockedLevels)) {
        setActive(lockPanel, true);
        return;
    }
    // Guards the levelVehicles lookup further down. Returning here leaves the level screen open
    // and the carousels untouched.
    if (level < 0 || level >= int(levelVehicles.size())) {
        eng::log("No level " + std::to_string(level + 1) + " to select");
        return;
    }
    // Done before the switch, so the carousel appears with the right model and marker already set.
    showCarouselEntry();
    // The truck's carousel comes first whenever the level needs a truck.
    showScreen(LevelScreen, false);
    showScreen(levelVehicles[size_t(level)].truck ? TruckScreen : TrainScreen, true);
    sendEvent(kTrainSelectionOpened);
}

void UI_Handler::OnBackLevelClicked() {
    showScreen(LevelScreen, false);
    showScreen(MainScreen, true);
    sendEvent(kMainMenuOpened);
}

// ---- exit dialog -------------------------------------------------------------------------------

void UI_Handler::OnExitClick() {
    eng::log("In exit");
    // The dialog's own active state is what update checks: while it is on, Escape runs OnNo
    // instead of coming back here.
    setActive(exitDialog, true);
    setActive(mask, true);
    if (auto* ads = eng::AdService::instance()) ads->showInterstitial(kExitInterstitial);
}

void UI_Handler::OnYes() { eng::Application::quit(); }

void UI_Handler::OnNo() {
    setActive(mask, false);
    setActive(exitDialog, false);
}

// ---- settings ----------------------------------------------------------------------------------

void UI_Handler::OnSettingOpen() {
    showScreen(MainScreen, false);
    showScreen(SettingsScreen, true);
}

void UI_Handler::OnSettingBack() {
    showScreen(MainScreen, true);
    showScreen(SettingsScreen, false);
}

void UI_Handler::ToggleSound() {
    // The direction comes from the volume in effect: at 1, mute is true, 1 is saved and the
    // listener drops to 0. The save is essential, since update would otherwise restore the old
    // state on the next frame.
    const bool mute = eng::AudioListener::volume() > 0.0f;
    Progress::set(saved::soundStatus, mute ? 1 : 0);
    applySound(!mute);
}

namespace {
// Gives an empty name for a missing image or sprite, so the log lines below work with either
// unassigned.
std::string spriteName(const eng::Image* img) {
    return img && img->sprite ? img->sprite->name : std::string();
}
} // namespace

// Both sprites change together so that one control reads as on. The saved control is 0 for drag
// and 1 for tilt.
void UI_Handler::ToggleDrag() {
    if (eng::Image* d = Drag.get()) d->sprite = DragOn;
    if (eng::Image* t = Tilt.get()) t->sprite = TiltOff;
    eng::log("Drag Pressed " + spriteName(Drag.get()) + " " + spriteName(Tilt.get()));
    Progress::set(saved::controlUsed, 0);
}

void UI_Handler::ToggleTilt() {
    if (eng::Image* d = Drag.get()) d->sprite = DragOff;
    if (eng::Image* t = Tilt.get()) t->sprite = TiltOn;
    eng::log("Tilt Pressed " + spriteName(Drag.get()) + " " + spriteName(Tilt.get()));
    Progress::set(saved::controlUsed, 1);
}

// ---- links and store ---------------------------------------------------------------------------

void UI_Handler::OnMoreApps() { openLink(eng::links::developerPage()); }
void UI_Handler::OnRateUs() { openLink(eng::links::gameDetailsPage()); }

// Where no browser could take the address, the player is shown it instead.
void UI_Handler::openLink(std::string_view address) {
    // The card appears only when openURL returns true yet leaves opened false; a false return ends
    // here without it.
    bool opened = false;
    if (!eng::Application::openURL(address, &opened) || opened) return;
    if (eng::Text* t = linkAddress.get()) t->text = std::string(address);
    setActive(linkCard, true);
}

void UI_Handler::Store_Open(int previous) {
    // Store_Close returns to this screen, so the opener has to pass the index of the screen it is
    // leaving.
    UI2Store = previous;
    showScreen(previous, false);
    showScreen(StoreScreen, true);
}

void UI_Handler::Store_Close() {
    showScreen(UI2Store, true);
    showScreen(StoreScreen, false);
}

// Lets controls outside the store screen ask for a reward, using the store's own indices. Without
// a store assigned, nothing happens.
void UI_Handler::GiveReward(int index) {
    if (Store* s = store.get()) s->GiveReward(index);
}

// The unlock-all panels are opened by their own buttons in the scene; these only close them.
void UI_Handler::EnableUnlockAllGamePanel() { setActive(unlockAllGamePanel, false); }
void UI_Handler::EnableUnlockAllTrucksPanel() { setActive(unlockAllTrucksPanel, false); }
void UI_Handler::EnableUnlockAllTrainsPanel() { setActive(unlockAllTrainsPanel, false); }

// ---- pop-ups -----------------------------------------------------------------------------------

void UI_Handler::OnOk_Click(eng::ObjRef ok) {
    setActive(ok, false);
    // OnCharacterSelect and OnWeaponSelect hide these models when they open a lock panel; closing
    // the panel brings back the one that belongs to the screen still open.
    if (screenActive(TrainScreen)) setActive(soldierCharacter, true);
    if (screenActive(WeaponScreen)) setActive(soldierWeapon, true);
}

// The vehicle pop-ups hide no model when they open, so there is nothing to restore.
void UI_Handler::OnOk_Click_Car(eng::ObjRef ok) { setActive(ok, false); }

// ---- loading -----------------------------------------------------------------------------------

void UI_Handler::LoadLevel() {
    setActive(loadingImage, true);
    // The load runs across later frames, so LoadLevel returns at once and its callers carry on,
    // for instance to set the truck texture.
    startCoroutine(LoadScene(), "LoadScene");
    sendEvent(kGameplayOpened);
}

eng::Co UI_Handler::LoadScene() {
    loading = eng::scenes().loadSceneAsync(kGameplayScene);
    // Holds the finished scene back until the bars are full. If no load object came back, the bars
    // still run and the loop still ends.
    if (loading) loading->allowSceneActivation = false;
    const size_t n = loadingSlider.size();
    // The bars are paced by time alone. Without a first bar nothing paces the fill, so the load
    // goes through after one pass instead of waiting forever.
    for (;;) {
        for (size_t i = 0; i < n; ++i) {
            // Each bar waits a frame after its step, so with n bars each one moves on every n-th
            // frame. From 0 at 15 per second, a single bar passes 98 after about 6.5 seconds, and
            // two bars take about twice that.
            if (eng::Slider* s = loadingSlider[i].get()) s->setValue(s->value() + 15.0f * eng::Time::deltaTime());
            co_await eng::nextFrame();
        }
        // Looked up again on each pass, because the slider may have gone while the coroutine
        // waited. The first bar alone ends the loop, so its range must reach beyond 98.
        eng::Slider* first = n > 0 ? loadingSlider[0].get() : nullptr;
        if (!first || first->value() > 98.0f) break;
    }
    // From here the gameplay scene may take over; the loop below only tops up the bars, one per
    // frame.
    if (loading) loading->allowSceneActivation = true;
    for (size_t i = 0; i < n; ++i) {
        if (eng::Slider* s = loadingSlider[i].get()) s->setValue(100.0f);
        co_await eng::nextFrame();
    }
}

// ---- the carousels ----------------------------------------------------------------------------

void UI_Handler::rememberUnlocked(Carousel which, int index) { parts(which).lastUnlocked = index; }

// Moves the choice by delta and wraps by one round: with 5 models, 4 + 1 becomes 0 and 0 - 1
// becomes 4. A locked model may be shown and becomes the run's choice for now; confirmShown and
// the back buttons keep it from being taken further.
void UI_Handler::step(Carousel which, int delta) {
    CarouselParts c = parts(which);
    const int count = int(c.models.size());
    if (count == 0) return;
    // A reference into Level_Manager, so the lock handler sees the new index on its next update.
    int& i = c.shown;
    i += delta;
    if (i >= count) i -= count;
    else if (i < 0) i += count;
    setIndicator(c.indicator, i, c.models.size());
    showOnly(c.models, i);
    if (i < int(c.flags.size()) && flagSet(c.flags[size_t(i)])) c.lastUnlocked = i;
}

// Decides whether the shown vehicle may be used. If so, it becomes the fallback and the caller
// goes on; if not, the lock panel opens with a fresh video count and the caller must stop. A
// stored count of 1 reads "2 more videos".
bool UI_Handler::confirmShown(Carousel which) {
    CarouselParts c = parts(which);
    const int i = c.shown;
    if (i >= 0 && i < int(c.flags.size()) && flagSet(c.flags[size_t(i)])) {
        c.lastUnlocked = i;
        return true;
    }
    setActive(c.lockPanel, true);
    if (c.videoCount)
        c.videoCount->text = game::videoCounterText(Progress::get(saved::unlockCount, i));
    return false;
}

// ---- truck carousel ----------------------------------------------------------------------------

void UI_Handler::NextTruck() { step(Carousel::Truck, +1); }
void UI_Handler::PrevTruck() { step(Carousel::Truck, -1); }

void UI_Handler::OnTruckSelect() {
    if (!confirmShown(Carousel::Truck)) return;
    // A level that needs both vehicles goes on to the train carousel and leaves loading to
    // OnShipSelect; otherwise the truck was the last choice to make.
    if (usesTruckThenTrain(Level_Manager::levels)) {
        showScreen(TrainScreen, true);
        showScreen(TruckScreen, false);
    } else {
        LoadLevel();
    }
    // confirmShown has just set truckIndex to the truck on show, so this paints and saves the
    // confirmed one.
    if (TruckTextureSelection* tex = truckTextureSelection.get()) tex->SetTexture(truckIndex);
    sendEvent(kVehicleConfirmed);
}

// Leaving on a locked truck restores the last unlocked one. If truck 2 is owned and the player
// steps to locked truck 3, going back sets the choice, the model and the marker to 2. The range
// test must come first, as it protects the key lookup.
void UI_Handler::OnBack_Truck_Clicked() {
    const int t = Level_Manager::truck;
    if (t < 0 || t >= int(unlockedTrucks.size()) || Progress::get(saved::unlockFlag, unlockedTrucks[size_t(t)]) == 0) {
        Level_Manager::truck = truckIndex;
        showOnly(trucks, truckIndex);
        setIndicator(_scrollBarT, truckIndex, trucks.size());
    }
    showScreen(TruckScreen, false);
    showScreen(LevelScreen, true);
    sendEvent(kMainMenuOpened);
}

// ---- train carousel ----------------------------------------------------------------------------

void UI_Handler::NextShip() { step(Carousel::Train, +1); }
void UI_Handler::PrevShip() { step(Carousel::Train, -1); }

void UI_Handler::OnShipSelect() {
    if (!confirmShown(Carousel::Train)) return;
    // Reached directly for train-only levels, or after OnTruckSelect when the level also needs a
    // truck. From here no screen is active; the loading image covers the wait.
    showScreen(TrainScreen, false);
    LoadLevel();
    sendEvent(kVehicleConfirmed);
}

// Restores the last unlocked train just as the truck's back button does, then retraces the way in:
// to the truck carousel when the level uses both vehicles, otherwise to the level screen.
void UI_Handler::OnBack_Character_Clicked() {
    const int c = Level_Manager::train;
    if (c < 0 || c >= int(UnlockedCharacters.size()) || Progress::get(saved::unlockFlag, UnlockedCharacters[size_t(c)]) == 0) {
        Level_Manager::train = shipIndex;
        showOnly(Cars, shipIndex);
        setIndicator(_scrollBar, shipIndex, Cars.size());
    }
    if (usesTruckThenTrain(Level_Manager::levels)) {
        showScreen(TrainScreen, false);
        showScreen(TruckScreen, true);
    } else {
        showScreen(LevelScreen, true);
        showScreen(TrainScreen, false);
    }
    sendEvent(kMainMenuOpened);
}

void UI_Handler::OnTruckNavigation() {
    showScreen(MainScreen, false);
    showScreen(TrainScreen, true);
}

void UI_Handler::OnShipNavigation() {
    showScreen(MainScreen, false);
    showScreen(TrainScreen, true);
}

// ---- character and weapon path -----------------------------------------------------------------

void UI_Handler::OnCharacterSelect() {
    // Tests Level_Manager::character against the same flag list as the train carousel, but with an
    // index of its own.
    const int ch = Level_Manager::character;
    if (ch >= 0 && ch < int(UnlockedCharacters.size()) && flagSet(UnlockedCharacters[size_t(ch)])) {
        showScreen(TrainScreen, false);
        showScreen(WeaponScreen, true);
        setActive(soldierWeapon, true);
    } else {
        setActive(characterLockPanel, true);
        // Hidden while the lock panel is up; OnOk_Click shows it again.
        setActive(soldierCharacter, false);
    }
}

void UI_Handler::OnBack_Weapon_Clicked() {
    showScreen(WeaponScreen, false);
    showScreen(TrainScreen, true);
    setActive(soldierCharacter, true);
}

void UI_Handler::OnWeaponSelect() {
    const int w = Level_Manager::weapons;
    // Saved weapon entries count from 1 while the choice counts from 0, so weapon 0 reads entry 1.
    if (w >= 0 && w < int(UnlockedWeapons.size()) && Progress::get(saved::weaponUnlocked, w + 1) == 1) {
        showScreen(WeaponScreen, false);
        setActive(soldierWeapon, false);
        LoadLevel();
    } else {
        // The model goes off on both paths: for loading above, and under the lock panel here,
        // where OnOk_Click brings it back.
        setActive(soldierWeapon, false);
        setActive(weaponlockPanel, true);
    }
}

// ---- state dump --------------------------------------------------------------------------------

namespace game {
// The callback captures nothing and asks for the handler each time it runs, so it holds no pointer
// to a menu that has closed. Without a handler the section is null.
void registerMenuStateDump(eng::Engine& engine) {
    engine.addStateSection("menu", [] {
        UI_Handler* h = UI_Handler::instance();
        if (!h) return nlohmann::json(nullptr);
        // Checks the parents too, so a pop-up left on under a hidden screen is not listed.
        auto shown = [](const eng::ObjRef& o) { return o.get() && o->activeInHierarchy(); };
        nlohmann::json popups = nlohmann::json::array();
        for (const eng::ObjRef* p : {&h->exitDialog, &h->lockPanel, &h->truckLockPanel, &h->characterLockPanel,
                                     &h->weaponlockPanel, &h->loadingImage})
            if (shown(*p)) popups.push_back((*p)->name);
        if (Store* s = h->store.get())
            if (shown(s->videoNotAvailablePanel)) popups.push_back(s->videoNotAvailablePanel->name);
        if (LockHandler* l = h->lockHandler.get())
            if (shown(l->NotEnoughMoney)) popups.push_back(l->NotEnoughMoney->name);
        if (LockHandlerTrucks* l = h->lockHandlerTrucks.get())
            if (shown(l->NotEnoughMoney)) popups.push_back(l->NotEnoughMoney->name);
        // With no screen active this is -1, and the name is then left empty instead of indexing
        // UI.
        int screen = h->shownScreen();
        return nlohmann::json{{"screen", screen},
                              {"screenName", screen >= 0 ? h->UI[size_t(screen)]->name : std::string()},
                              {"popups", popups},
                              {"truckIndex", h->truckIndex},
                              {"shipIndex", h->shipIndex}};
    });
}
} // namespace game
