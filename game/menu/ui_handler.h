#pragma once
// The main menu's controller: the seven screens and the moves between them, level selection and
// its routing to the vehicle carousels, the exit dialog, settings, store links, the coin counters,
// the two carousels and the loading sequence into play. Every reference is set by the scene.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "game/state/progress.h"
#include "game/state/roster.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Text;
class Image;
class Slider;
class Scrollbar;
class Sprite;
} // namespace eng

class Store;
class LockHandler;
class LockHandlerTrucks;
class TruckTextureSelection;

using game::LevelVehicles;

class UI_Handler : public eng::Behaviour<UI_Handler> {
public:
    // Key names of the settings store owned by the menu: views over the saved values' table
    // and the roster's unlock keys (truck i, train i), which Progress reads and writes.
    static inline const std::string UnlockedLevels = game::saved::unlockedLevels.key;
    static constexpr game::RosterList<std::string, &game::Roster::truckKeys> unlockedTrucks{};
    static constexpr game::RosterList<std::string, &game::Roster::trainKeys> UnlockedCharacters{};
    static inline const std::array<std::string, 4> UnlockedWeapons = {"w1", "w2", "w3", "w4"};
    static inline const std::string controlUsed = game::saved::controlUsed.key;

    /// Screen indices of `UI`.
    enum Screen : int {
        MainScreen = 0,
        LevelScreen = 1,
        TrainScreen = 2,
        WeaponScreen = 3,
        StoreScreen = 4,
        SettingsScreen = 5,
        TruckScreen = 6,
    };
    /// Levels offered on the level screen; `Level_Next` wraps over them.
    static constexpr int kOfferedLevels = game::kOfferedLevels;

    static inline eng::Ref<UI_Handler> _instance;
    /// The menu scene's controller; null outside the menu.
    static UI_Handler* instance() { return eng::cachedInstance(_instance); }

    // Screens, counters, dialogs.
    std::vector<eng::ObjRef> UI; // 7 screens by the Screen indices
    std::vector<eng::Ref<eng::Text>> moneyText;
    eng::ObjRef exitDialog, mask;
    eng::ObjRef lockPanel;
    std::vector<eng::ObjRef> LevelImages;
    std::vector<eng::ObjRef> pressedImages;
    eng::ObjRef soundOn, soundOff;
    /// The card that shows a store page's address where no browser opens it, and its text.
    eng::ObjRef linkCard;
    eng::Ref<eng::Text> linkAddress;
    eng::Ref<eng::Slider> soundSlider; // 0..1
    eng::Ref<eng::Image> Drag, Tilt;
    std::shared_ptr<eng::Sprite> DragOn, DragOff, TiltOn, TiltOff;
    eng::ObjRef loadingImage;
    std::vector<eng::Ref<eng::Slider>> loadingSlider; // 0..100
    std::shared_ptr<eng::AsyncLoad> loading;
    int UI2Store = 0;
    eng::Ref<Store> store;
    eng::Ref<LockHandler> lockHandler;
    eng::Ref<LockHandlerTrucks> lockHandlerTrucks;
    eng::ObjRef unlockAllGamePanel, unlockAllTrucksPanel, unlockAllTrainsPanel;

    // Carousels.
    std::vector<eng::ObjRef> trucks;
    eng::Ref<eng::Scrollbar> _scrollBarT;
    int truckIndex = 0; // last truck seen unlocked or confirmed
    eng::ObjRef truckLockPanel;
    eng::Ref<TruckTextureSelection> truckTextureSelection;
    std::vector<eng::ObjRef> Cars; // the trains
    eng::Ref<eng::Scrollbar> _scrollBar;
    int shipIndex = 0; // last train seen unlocked or confirmed
    eng::ObjRef characterLockPanel;
    eng::ObjRef weaponlockPanel;
    eng::ObjRef soldierCharacter, soldierWeapon;

    /// The scene to load behind the loading screen.
    static inline const char* kGameplayScene = "Gameplay";

    static void describe(eng::Ops<UI_Handler>& ops);

    void start() override;
    void update() override;

    // Navigation and level selection.
    void OnPlayClicked(bool ad);
    void Onlevel_click(int level);
    void Level_Next(int index);
    void Onlevel_select();
    void OnBackLevelClicked();
    // Exit dialog.
    void OnExitClick();
    void OnYes();
    void OnNo();
    // Settings.
    void OnSettingOpen();
    void OnSettingBack();
    void ToggleSound();
    void ToggleDrag();
    void ToggleTilt();
    // Links.
    void OnMoreApps();
    void OnRateUs();
    // Store.
    void Store_Open(int previous);
    void Store_Close();
    void GiveReward(int index);
    void EnableUnlockAllGamePanel();
    void EnableUnlockAllTrucksPanel();
    void EnableUnlockAllTrainsPanel();
    // Pop-ups.
    void OnOk_Click(eng::ObjRef ok);
    void OnOk_Click_Car(eng::ObjRef ok);
    // Loading.
    void LoadLevel();
    eng::Co LoadScene();

    // Truck carousel.
    void NextTruck();
    void PrevTruck();
    void OnTruckSelect();
    void OnBack_Truck_Clicked();
    // Train carousel.
    void NextShip();
    void PrevShip();
    void OnShipSelect();
    void OnBack_Character_Clicked();
    void OnTruckNavigation();
    void OnShipNavigation();
    // Character and weapon path.
    void OnCharacterSelect();
    void OnBack_Weapon_Clicked();
    void OnWeaponSelect();

    /// The screen shown now (the lowest active index), -1 when none.
    int shownScreen() const;
    bool screenActive(int index) const;

    /// Levels whose chosen vehicles are a truck and then a train.
    static bool usesTruckThenTrain(int level);
    /// The carousels each level index leads through.
    static constexpr game::RosterList<LevelVehicles, &game::Roster::levelVehicles> levelVehicles{};

    enum class Carousel { Truck, Train };
    /// A lock unlocked model `index` of a carousel: backing out of the carousel returns to it.
    void rememberUnlocked(Carousel which, int index);

private:
    void openLink(std::string_view address);
    void showScreen(int index, bool on);
    void showOnly(const std::vector<eng::ObjRef>& models, int index);
    static void setIndicator(const eng::Ref<eng::Scrollbar>& bar, int index, size_t count);
    void showCarouselEntry();
    struct CarouselParts;
    CarouselParts parts(Carousel which);
    void step(Carousel which, int delta);
    /// True when the model on show is unlocked (it becomes the last unlocked one); otherwise
    /// opens the carousel's lock pop-up with the model's video count.
    bool confirmShown(Carousel which);
    void applySound(bool on);
    static void sendEvent(const char* name);
    static void setActive(const eng::ObjRef& o, bool on);
};

namespace game {
/// Adds the menu's screens and pop-ups to the engine's state dump.
void registerMenuStateDump(eng::Engine& engine);
} // namespace game
