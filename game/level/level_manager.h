#pragma once
// The gameplay scene's hub. At creation it switches on the chosen level's environment, applies
// its lighting, hides the trains and idles the camera rig; afterwards every gameplay component
// reaches the vehicles, cameras, control panels, marker, arrows, banners, fade image and audio
// through it. It also holds the run state that carries the player's choices from the menu into a
// level and the key names shared by every component; both live for the life of the process and
// no scene load resets them.
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/vehicles/cameras.h"
#include "game/state/progress.h"
#include "game/state/roster.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class Train;
class AudioManager;
class DirectionalArrow;
class MobileControlsUI;

/// A level's three-colour ambient light and its sky.
struct LightSettings {
    eng::Color SkyColor = eng::Color::rgb8(168, 196, 224);
    eng::Color EquatorColor = eng::Color::rgb8(150, 158, 166);
    eng::Color GroundColor = eng::Color::rgb8(100, 94, 88);
    std::shared_ptr<eng::Material> Skybox; ///< none: the sky stays as the scene set it
};

/// One level of the scene: its lighting, terrain, environment (mission script and activities)
/// and time limit.
struct Level_Objects {
    LightSettings light_setting;
    eng::ObjRef Terrain;
    eng::ObjRef EnvObject;
    float levelTime = 300.0f; ///< seconds
};

/// Why a level failed, in the player's words: told on the HUD the moment it happens and again on
/// the failed panel, with the way to do better next time.
struct FailCause {
    std::string what;
    std::string retry;
};

/// A banner that is shown and hidden, with its text.
struct UI_Banner {
    eng::ObjRef banner;
    eng::Ref<eng::Text> msg;
};

class Level_Manager : public eng::Behaviour<Level_Manager> {
public:
    /// How many levels and trains the roster holds.
    static constexpr game::LevelCount Total_Levels{};
    static constexpr game::TrainCount Total_Trains{};

    eng::ObjRef playerVehicle;               ///< the truck; placed and switched on by the mission script
    eng::Ref<Train> playerTrain;             ///< the chosen train's driving controller; set at creation
    std::vector<eng::ObjRef> playerTrains;   ///< index = run-state `train`
    eng::ObjRef playerCamera;                ///< the camera rig
    eng::Ref<eng::Camera> _playerCamera;
    eng::Ref<eng::VehicleCamera> _vehicleCamera;
    eng::Ref<eng::OrbitCamera> _vehicleCameraOrbit;
    /// 0 truck controls, 1 train controls (with MobileControlsUI), 2 damage-number holder, 3 a
    /// further panel the player/vehicle switches hide.
    std::vector<eng::ObjRef> playerUI;
    std::vector<eng::ObjRef> playerTools;
    eng::ObjRef Elemental;                   ///< the objective marker; may be absent
    std::vector<Level_Objects> env_Objects;  ///< one entry per level index
    eng::ObjRef hitpoint_Canvas;             ///< template of the damage-number overlay
    eng::ObjRef _hitpoint_Canvas;
    bool UI_updated = false;                 ///< a banner sequence finished since the last request
    UI_Banner ObjBanner;
    UI_Banner TutorialBanner;
    eng::ObjRef FadeImg;
    std::vector<eng::Ref<DirectionalArrow>> directionalArrow;
    eng::Ref<AudioManager> audio;
    eng::Ref<MobileControlsUI> playerMobileControls;
    bool isVideoPlayedOnce = false;
    /// Problems of the level's files ("file: pointer: why"); the level is not built when any.
    std::vector<std::string> levelProblems;

    static Level_Manager* instance() { return eng::cachedInstance(instance_); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // End of a level: each request is handed to the level flow two seconds later. Only the
    // first end request of a level counts; later ones are logged and ignored.
    void LevelEnd(int Score, bool complete, int failScenerio);
    void Send_LeveComplete(int Score, bool complete, int failScenerio);
    eng::Co sendLevelComplete(int Score, bool complete, int failScenerio);
    /// A failure with its cause (fail scenario as for LevelEnd): the HUD tells it at once, the
    /// failed panel two seconds later. Ignored, like LevelEnd, once the level has ended.
    void FailLevel(int failScenerio, FailCause cause);
    /// Records the cause and shows it on the HUD, for a failure that ends the level its own way.
    void TellFailure(FailCause cause);
    /// The cause of this level's failure; empty until one is told.
    const FailCause& failCause() const { return failCause_; }
    /// Claims the one end of this level for `who`; false (and a log line) when it is taken.
    bool claimLevelEnd(const std::string& who);
    bool levelEndClaimed() const { return levelEndClaimed_; }
    /// Scaled seconds since the scene loaded when the level's end was claimed (the run's time).
    float endedAt() const { return endedAt_; }

    // Vehicles, panels and cameras.
    void Change_Truck_To_Train();
    void Change_Train_To_Truck();
    void Change_Player_To_Vehicle(int currentVehicle);
    void Change_Vehicle_To_Player();
    void SwitchCams();
    void CycleVehicles();
    void CycleVehicles(int _vehicle);
    void ActivateMachine();

    // Banners, fades, arrows, damage numbers.
    /// Empty strings are absent ones.
    void ShowUI_Banners(std::string obj, std::string tutorial, std::string message);
    void ShowObjective_Banner(std::string str);
    void ShowTutorial_Banner(std::string str);
    void FadeOut();
    void FadeIn();
    void FadeInOut();
    void Load_CanvasPrefabs();
    void ShowDamageOnCanvas(int damage, glm::vec3 hitpoint);
    void UpdateDirectionalArrow(eng::ObjRef target);
    void DisableDirectionalArrow();

    // Rewards and scene loads.
    void UnlockAllGame();
    void UnlockAllGameReward();
    void Load_level(int level);
    void Next();

    /// Which control panel (0 truck, 1 train) the player drives with now.
    int drivenPanel() const { return drivenPanel_; }

    static void describe(eng::Ops<Level_Manager>& ops);

    // Run state.
    static inline int levels = 0;    // zero-based chosen level; shown as index + 1
    static inline int truck = 0;     // truck on show in the truck carousel: its index in the roster
    static inline int train = 0;     // chosen train: its index in the roster
    static inline int character = 0; // character branch of the selection screens
    static inline int weapons = 0;   // weapon branch of the selection screens
    static inline float time = 0.0f; // remaining seconds of the running level

    // Key names of the settings store: views over the saved values' table (game/state/progress.h).
    static inline const std::string money = game::saved::money.key;
    static inline const std::string isSound_Disable = game::saved::soundStatus.key;
    static inline const std::string rateus = game::saved::rateus.key;
    static inline const std::string isRated = game::saved::isRated.key;

    /// The run state's level and train brought into range (reported in the log): what a scene
    /// may index tables with.
    static int checkedLevel();
    static int checkedTrain();

private:
    eng::Co bannerSequence(std::string obj, std::string tutorial, std::string message, float delay);
    void showPanel(size_t i, bool on);

    static inline eng::Ref<Level_Manager> instance_;
    eng::CoHandle banner_;
    uint32_t rewardSubscription_ = 0;
    bool levelEndClaimed_ = false;
    float endedAt_ = 0.0f;
    FailCause failCause_;
    bool unlockVideoPending_ = false; ///< the unlock-everything video this manager asked for
    int drivenPanel_ = 0;
};
