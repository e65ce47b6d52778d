/*
 * Carries a level from scene creation to its one end. awake reads the static level and train, then
 * finds the camera and train parts that the later switch methods turn on and off. The first end
 * request to pass claimLevelEnd starts a two-second coroutine that hands the result to
 * Level_Changer. The vehicle switches record the controls in use in drivenPanel_, which the banner
 * sequence and ActivateMachine read back. Load_level and Next write the static level before they
 * load a scene, because the next awake picks it up from there.
 */
#include "game/level/level_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/services/ads.h"
#include "engine/vehicles/vehicle_controller.h"
#include "engine/vehicles/vehicle_settings.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_controller.h"
#include "game/hud/hud_controller.h"
#include "game/level/directional_arrow.h"
#include "game/level/image_fader.h"
#include "game/level/level_changer.h"
#include "game/level/mobile_controls_ui.h"
#include "game/level/objective_banner.h"
#include "game/state/progress.h"
#include "game/state/run_state.h"
#include "game/train/train.h"

#include <algorithm>

namespace {
// The availability check, the load and the show must all name the same placement, so they share
// this constant.
constexpr int kRewardedPlacement = 5;

// An empty reference is skipped, so a scene may leave optional slots unassigned and callers need
// no test of their own.
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
template <class T>
void enableRef(const eng::Ref<T>& r, bool on) {
    if (T* c = r.get()) c->setEnabled(on);
}
} // namespace

void Level_Manager::describe(eng::Ops<Level_Manager>& ops) {
    ops.op("Change_Truck_To_Train", &Level_Manager::Change_Truck_To_Train);
    ops.op("Change_Train_To_Truck", &Level_Manager::Change_Train_To_Truck);
    ops.op<int>("Change_Player_To_Vehicle", &Level_Manager::Change_Player_To_Vehicle);
    ops.op("Change_Vehicle_To_Player", &Level_Manager::Change_Vehicle_To_Player);
    ops.op("SwitchCams", &Level_Manager::SwitchCams);
    // CycleVehicles is overloaded, so the cast is needed to pick the version without an argument.
    ops.op("CycleVehicles", static_cast<void (Level_Manager::*)()>(&Level_Manager::CycleVehicles));
    ops.op("ActivateMachine", &Level_Manager::ActivateMachine);
    ops.op<std::string>("ShowObjective_Banner", &Level_Manager::ShowObjective_Banner);
    ops.op<std::string>("ShowTutorial_Banner", &Level_Manager::ShowTutorial_Banner);
    ops.op("FadeOut", &Level_Manager::FadeOut);
    ops.op("FadeIn", &Level_Manager::FadeIn);
    ops.op("FadeInOut", &Level_Manager::FadeInOut);
    ops.op("Load_CanvasPrefabs", &Level_Manager::Load_CanvasPrefabs);
    ops.op<eng::ObjRef>("UpdateDirectionalArrow", &Level_Manager::UpdateDirectionalArrow);
    ops.op("DisableDirectionalArrow", &Level_Manager::DisableDirectionalArrow);
    ops.op("UnlockAllGame", &Level_Manager::UnlockAllGame);
    ops.op("UnlockAllGameReward", &Level_Manager::UnlockAllGameReward);
    ops.op<int>("Load_level", &Level_Manager::Load_level);
    ops.op("Next", &Level_Manager::Next);
}

// The corrected value is written back to the static, so a bad index is logged once and later
// readers see the repaired one: levels = -1 becomes 0 here and stays 0 for the next call.
int Level_Manager::checkedLevel() {
    if (levels >= 0 && levels < Total_Levels) return levels;
    eng::log("Level index " + std::to_string(levels) + " is out of range; using level 1");
    levels = 0;
    return levels;
}

// Same repair as checkedLevel. It guards against the roster's count only, so callers still compare
// the result with playerTrains.size() before indexing.
int Level_Manager::checkedTrain() {
    if (train >= 0 && train < Total_Trains) return train;
    eng::log("Train index " + std::to_string(train) + " is out of range; using train 1");
    train = 0;
    return train;
}

// ---- creation ----------------------------------------------------------------------------------

void Level_Manager::awake() {
    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Mobile;
    eng::Input::setActiveInputMethod(eng::InputMethod::Touch);
    // The static outlives the scene, so the remainder of the previous run has to be cleared here.
    time = 0.0f;

    const int level = checkedLevel();
    if (size_t(level) < env_Objects.size()) {
        const LightSettings& l = env_Objects[size_t(level)].light_setting;
        eng::RenderSettings& rs = eng::renderSettings();
        rs.ambientEquatorColor = l.EquatorColor;
        rs.ambientGroundColor = l.GroundColor;
        rs.ambientSkyColor = l.SkyColor;
        if (l.Skybox) rs.skybox = l.Skybox;
    } else {
        eng::log("The scene holds no level entry " + std::to_string(level + 1));
    }
    for (size_t i = 0; i < env_Objects.size(); ++i) {
        setActive(env_Objects[i].EnvObject, int(i) == level);
        setActive(env_Objects[i].Terrain, int(i) == level);
    }
    // Two entries may refer to the same terrain object, and the loop would then switch it off
    // again after the chosen entry had switched it on. With level 0 chosen and entry 2 sharing its
    // terrain, the pass for i = 2 hides it and this line brings it back.
    if (size_t(level) < env_Objects.size()) setActive(env_Objects[size_t(level)].Terrain, true);

    // Every train is hidden, the chosen one included; only its driving controller is looked up
    // below. The search passes true because the train it looks through has just been made
    // inactive.
    for (auto& t : playerTrains) setActive(t, false);
    if (size_t(checkedTrain()) < playerTrains.size())
        if (eng::Object* t = playerTrains[size_t(train)].get()) playerTrain = t->getComponentInChildren<Train>(true);
    if (eng::Object* cam = playerCamera.get()) {
        _playerCamera = cam->getComponent<eng::Camera>();
        if (!_playerCamera) _playerCamera = cam->getComponentInChildren<eng::Camera>(true);
        _vehicleCamera = cam->getComponent<eng::VehicleCamera>();
        _vehicleCameraOrbit = cam->getComponent<eng::OrbitCamera>();
        // Both rig cameras start disabled; Change_Player_To_Vehicle is what enables the vehicle
        // camera.
        enableRef(_vehicleCamera, false);
        enableRef(_vehicleCameraOrbit, false);
        if (auto* cc = cam->getComponent<CameraController>()) cc->setEnabled(false);
    }
    if (playerUI.size() > 1)
        if (eng::Object* p = playerUI[1].get()) playerMobileControls = p->getComponent<MobileControlsUI>();
}

void Level_Manager::onEnable() {
    if (auto* ads = eng::AdService::instance())
        rewardSubscription_ = ads->rewardedVideoCompleted.subscribe(this, [this] {
            // Every completed video reaches every listener; only the one this manager asked for pays.
            if (!unlockVideoPending_) return;
            // Cleared before paying, so one request pays once and a later video started by another
            // component finds the flag down.
            unlockVideoPending_ = false;
            UnlockAllGameReward();
        });
}

void Level_Manager::onDisable() {
    // A subscription id of 0 means onEnable found no ad service, so there is nothing to remove.
    if (auto* ads = eng::AdService::instance(); ads && rewardSubscription_) ads->rewardedVideoCompleted.unsubscribe(rewardSubscription_);
    rewardSubscription_ = 0;
}

// ---- end of a level ----------------------------------------------------------------------------

bool Level_Manager::claimLevelEnd(const std::string& who) {
    // The flag is never lowered again in this component, so a new level needs a new manager. For
    // example, a failure reported one second after a completion gets false here and cannot replace
    // the result already on its way.
    if (levelEndClaimed_) {
        eng::log(who + " ignored: this level has already ended");
        return false;
    }
    levelEndClaimed_ = true;
    // Taken at the claim and not when the result is shown, so the two-second wait does not count
    // towards the run's time.
    endedAt_ = eng::Time::timeSinceLevelLoad();
    return true;
}

void Level_Manager::LevelEnd(int Score, bool complete, int failScenerio) { Send_LeveComplete(Score, complete, failScenerio); }

void Level_Manager::Send_LeveComplete(int Score, bool complete, int failScenerio) {
    // The claim comes before the coroutine starts; otherwise two requests within the two seconds
    // would both reach Level_Changer.
    if (!claimLevelEnd(complete ? "Level complete" : "Level failed")) return;
    startCoroutine(sendLevelComplete(Score, complete, failScenerio));
}

void Level_Manager::FailLevel(int failScenerio, FailCause cause) {
    // Returning before TellFailure keeps a late failure from overwriting the recorded cause or
    // putting its message on the HUD after the level has ended.
    if (levelEndClaimed_) return Send_LeveComplete(0, false, failScenerio); // logs that it is ignored
    TellFailure(std::move(cause));
    Send_LeveComplete(0, false, failScenerio);
}

void Level_Manager::TellFailure(FailCause cause) {
    failCause_ = std::move(cause);
    // Reads the member, because the parameter has just been moved from.
    if (vHUDController* hud = vHUDController::instance()) hud->ShowFailure(failCause_.what);
}

eng::Co Level_Manager::sendLevelComplete(int Score, bool complete, int failScenerio) {
    co_await eng::wait(2.0);
    // The level flow is looked up after the wait, not before it, so an instance that went away
    // meanwhile is not used.
    if (Level_Changer* lc = Level_Changer::instance()) lc->LevelCompleted(Score, complete, failScenerio);
}

// ---- vehicles, panels, cameras -----------------------------------------------------------------

void Level_Manager::showPanel(size_t i, bool on) {
    if (i < playerUI.size()) setActive(playerUI[i], on);
}

void Level_Manager::Change_Truck_To_Train() {
    showPanel(0, false);
    showPanel(1, true);
    // Has to change together with the visible panel: a banner brings back the panel numbered here,
    // and ActivateMachine chooses its target by it.
    drivenPanel_ = 1;
    if (vHUDController* hud = vHUDController::instance()) {
        hud->SwitchSpeed(false);
        hud->VehicleSelection_Pressed(1); // the HUD names the vehicle being driven
    }
}

void Level_Manager::Change_Train_To_Truck() {
    showPanel(0, true);
    showPanel(1, false);
    drivenPanel_ = 0;
    if (vHUDController* hud = vHUDController::instance()) {
        hud->SwitchSpeed(true);
        hud->VehicleSelection_Pressed(0);
    }
}

void Level_Manager::Change_Player_To_Vehicle(int) {
    showPanel(0, true);
    showPanel(1, false);
    showPanel(3, false);
    drivenPanel_ = 0;
    enableRef(_vehicleCamera, true);
    enableRef(_vehicleCameraOrbit, false);
}

void Level_Manager::Change_Vehicle_To_Player() {
    showPanel(0, false);
    showPanel(3, false);
    showPanel(1, true);
    drivenPanel_ = 1;
    enableRef(_vehicleCamera, false);
    enableRef(_vehicleCameraOrbit, false);
}

void Level_Manager::SwitchCams() {
    // Each camera is flipped on its own, so the two trade places only if one was on and the other
    // off, which is how Change_Player_To_Vehicle leaves them.
    if (auto* v = _vehicleCamera.get()) v->setEnabled(!v->enabled());
    if (auto* o = _vehicleCameraOrbit.get()) o->setEnabled(!o->enabled());
}

void Level_Manager::CycleVehicles() {
    // An empty list must leave here, since the next line would divide by zero.
    if (playerTrains.empty()) return;
    // Wraps round to the first train: with three trains and train = 2, (2 + 1) % 3 gives 0.
    train = (checkedTrain() + 1) % int(playerTrains.size());
    for (size_t i = 0; i < playerTrains.size(); ++i) setActive(playerTrains[i], int(i) == train);
}

// Unlike the version without an argument, this one leaves the trains' visibility alone: it moves
// the camera target and gives control to the chosen train only. An index outside the list is
// logged and changes nothing.
void Level_Manager::CycleVehicles(int _vehicle) {
    if (_vehicle < 0 || _vehicle >= int(playerTrains.size())) {
        eng::log("CycleVehicles: no train " + std::to_string(_vehicle));
        return;
    }
    train = _vehicle;
    eng::Object* chosen = playerTrains[size_t(train)].get();
    // The vehicle camera may sit on the rig object or on one of its ancestors, so the walk goes
    // upwards and stops at the first one found.
    if (eng::Object* cam = playerCamera.get())
        for (eng::Object* o = cam; o; o = o->parent())
            if (auto* vc = o->getComponent<eng::VehicleCamera>()) {
                vc->setTarget(chosen);
                break;
            }
    for (size_t i = 0; i < playerTrains.size(); ++i)
        if (eng::Object* t = playerTrains[i].get())
            if (auto* c = t->getComponent<eng::VehicleController>()) c->canControl = int(i) == train;
}

void Level_Manager::ActivateMachine() {
    // The machine being driven: the train while the train controls are up, else the truck.
    eng::Object* target = nullptr;
    if (drivenPanel_ == 1) {
        if (size_t(checkedTrain()) < playerTrains.size()) target = playerTrains[size_t(train)].get();
    } else {
        target = playerVehicle.get();
    }
    // The message goes to the object by name, so this class needs no knowledge of the component
    // that answers it.
    if (target) target->sendMessage("ChangeMachineStatus");
    else eng::log("ActivateMachine: no vehicle is being driven");
}

// ---- banners -----------------------------------------------------------------------------------

void Level_Manager::ShowUI_Banners(std::string obj, std::string tutorial, std::string message) {
    // UI_updated is true only when the previous sequence ran to its end, so the completion sound
    // is skipped for the first request and for one that interrupts a running banner.
    if (UI_updated)
        if (AudioManager* a = audio.get()) a->PlayButtonSound("TaskComplete");
    UI_updated = false;
    // A sequence still typing would go on adding letters to the same text as the new one, so it is
    // stopped before both banners are hidden.
    if (banner_) stopCoroutine(banner_);
    setActive(ObjBanner.banner, false);
    setActive(TutorialBanner.banner, false);
    banner_ = startCoroutine(bannerSequence(std::move(obj), std::move(tutorial), std::move(message), 3.0f));
}

eng::Co Level_Manager::bannerSequence(std::string obj, std::string tutorial, std::string message, float delay) {
    // The panel that was up before the banner comes back afterwards, not always the truck's.
    const size_t controls = size_t(drivenPanel_);
    // With a delay of 3, a 20-letter objective types for about 1.8 seconds. It then stays for 3
    // more seconds if a tutorial follows, or 2 if only a message does.
    if (!obj.empty()) {
        showPanel(controls, false);
        if (eng::Object* b = ObjBanner.banner.get()) {
            if (auto* ob = b->getComponent<ObjectiveBanner>()) ob->timerDisable = false;
            b->setActive(true);
        }
        eng::Text* text = ObjBanner.msg.get();
        if (text) text->text.clear();
        for (char ch : obj) {
            // The text is fetched again for each letter because it may have been destroyed during
            // the wait.
            if ((text = ObjBanner.msg.get())) text->text.push_back(ch);
            if (AudioManager* a = audio.get()) a->PlayButtonSound("Typing");
            co_await eng::wait(0.09);
        }
        if (!tutorial.empty()) co_await eng::wait(delay);
        else if (!message.empty()) co_await eng::wait(delay - 1.0f);
    }
    if (!tutorial.empty()) {
        showPanel(controls, true);
        setActive(ObjBanner.banner, false);
        ShowTutorial_Banner(tutorial);
        if (!message.empty()) co_await eng::wait(delay - 1.0f);
    }
    // A non-empty message is the closing step: both banners go and the driver's controls return.
    if (!message.empty()) {
        showPanel(controls, true);
        setActive(ObjBanner.banner, false);
        setActive(TutorialBanner.banner, false);
    }
    // A stopped sequence never gets here, which leaves the flag false for the next request.
    UI_updated = true;
}

void Level_Manager::ShowObjective_Banner(std::string str) {
    if (eng::Text* t = ObjBanner.msg.get()) t->text = std::move(str);
    setActive(ObjBanner.banner, true);
}

void Level_Manager::ShowTutorial_Banner(std::string str) {
    if (eng::Text* t = TutorialBanner.msg.get()) t->text = std::move(str);
    setActive(TutorialBanner.banner, true);
}

// ---- fades, arrows, damage numbers -------------------------------------------------------------

namespace {
// Gives null both for a missing image and for one without an ImageFader, so the fade methods do
// nothing in either case.
ImageFader* fader(const eng::ObjRef& img) {
    eng::Object* o = img.get();
    return o ? o->getComponent<ImageFader>() : nullptr;
}
} // namespace

void Level_Manager::FadeOut() {
    if (ImageFader* f = fader(FadeImg)) f->StartFadeOut();
}
void Level_Manager::FadeIn() {
    if (ImageFader* f = fader(FadeImg)) f->StartFadeIn();
}
void Level_Manager::FadeInOut() {
    if (ImageFader* f = fader(FadeImg)) f->StartFadeIn_Out();
}

void Level_Manager::Load_CanvasPrefabs() {
    eng::Object* tmpl = hitpoint_Canvas.get();
    // The copy made here is kept inactive as the pattern for ShowDamageOnCanvas, so this must run
    // before the first damage number is wanted.
    if (!tmpl || playerUI.size() < 3 || !playerUI[2]) return;
    eng::Object* copy = eng::instantiate(tmpl, playerUI[2].get());
    copy->setActive(false);
    _hitpoint_Canvas = eng::ObjRef(copy);
}

void Level_Manager::ShowDamageOnCanvas(int damage, glm::vec3 hitpoint) {
    eng::Object* tmpl = _hitpoint_Canvas.get();
    eng::Camera* cam = _playerCamera.get();
    if (!tmpl || !cam || playerUI.size() < 2 || !playerUI[1]) {
        eng::log("ShowDamageOnCanvas: the damage numbers are not prepared");
        return;
    }
    const glm::vec3 screen = cam->worldToScreenPoint(hitpoint);
    // Only the screen x and y are kept; the depth from the projection has no use on a flat overlay
    // and is set to 0.
    eng::Object* n = eng::instantiate(tmpl, glm::vec3(screen.x, screen.y, 0.0f), tmpl->transform.rotation(), playerUI[1].get());
    // The prepared pattern is inactive, so each number has to be switched on after it is copied.
    n->setActive(true);
    n->sendMessage("Show", damage, true);
}

void Level_Manager::UpdateDirectionalArrow(eng::ObjRef target) {
    for (auto& a : directionalArrow)
        if (DirectionalArrow* d = a.get()) d->UpdateTarget(target);
}

void Level_Manager::DisableDirectionalArrow() {
    for (auto& a : directionalArrow)
        if (DirectionalArrow* d = a.get()) d->object()->setActive(false);
}

// ---- rewards and scene loads -------------------------------------------------------------------

void Level_Manager::UnlockAllGame() {
    eng::AdService* ads = eng::AdService::instance();
    if (!ads || !ads->isRewardedVideoAvailable(kRewardedPlacement))
        if (Level_Changer* lc = Level_Changer::instance()) setActive(lc->videoNotAvailablePanel, true);
    if (ads) ads->loadRewardedVideo(kRewardedPlacement);
    isVideoPlayedOnce = true;
    UnlockAllGameReward();
}

void Level_Manager::UnlockAllGameReward() {
    // Works in two passes. The first call asks for the video, marks it as pending and returns
    // without unlocking; when the video completes, the listener from onEnable calls again and that
    // pass reaches the unlock.
    if (!isVideoPlayedOnce) {
        if (auto* ads = eng::AdService::instance()) ads->showRewardedVideo(kRewardedPlacement);
        isVideoPlayedOnce = true;
        unlockVideoPending_ = true;
        return;
    }
    game::Progress::unlockEverything();
}

void Level_Manager::Load_level(int level) {
    // A bad level is refused here, not replaced by level 1 as checkedLevel does, so the current
    // choice and scene stay as they are.
    if (level < 0 || level >= Total_Levels) {
        eng::log("Load_level: no level " + std::to_string(level));
        return;
    }
    levels = level;
    eng::scenes().loadScene("Gameplay_city");
}

void Level_Manager::Next() {
    levels = checkedLevel() + 1;
    // After the last offered level the choice goes back to the first: index kOfferedLevels - 1
    // plus one equals the limit and becomes 0.
    if (levels >= game::kOfferedLevels) levels = 0;
    eng::log(std::to_string(levels));
    eng::scenes().loadScene("Gameplay");
}
