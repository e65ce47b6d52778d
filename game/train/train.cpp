/*
 * Turns the player's input into one speed value and, shortly after start, sets the vehicles up on
 * the route. Initialize gives the followers their route at zero speed, enables their AllignTrain
 * and holds the train until the PutBrake coroutine releases it. From then on update reads input,
 * changes and clamps speed, and hands the result to the HUD and the engine sounds. DockedOnStation
 * gates that path: while it is true, speed is forced to zero and no input is read.
 */
#include "game/train/train.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "game/audio/audio_manager.h"
#include "game/audio/zombie_sounds.h"
#include "game/hud/hud_controller.h"
#include "game/train/allign_train.h"

#include <algorithm>
#include <cmath>

namespace {
// The horn goes through the scene's sound manager.
AudioManager* audioManager() {
    static eng::Ref<AudioManager> cached;
    return eng::cachedInstance(cached);
}
} // namespace

void Train::describe(eng::Ops<Train>& ops) {
    ops.op("EnableControl", &Train::EnableControl);
    ops.op("Initialize", &Train::Initialize);
    // A delayed call by name starts the hold again.
    ops.op("PutBrake", &Train::StartPutBrake);
    ops.co("PutBrake", &Train::PutBrake);
}

void Train::onEnable() {
    speed = 0.0f;
    horn = false;
    stop = false;
    change = 0.0f;
    steer = 0.0f;
}

void Train::start() {
    // Initialize runs a moment later, not within this call, so _path and train can still be filled
    // in until then; without a route or locomotive it logs and gives up.
    invoke("Initialize", 0.01f);
    vhud = vHUDController::instance();
    _audioSource = getComponent<eng::AudioSource>();
}

void Train::Initialize() {
    eng::WaypointContainer* route = _path.get();
    eng::PathFollower* loco = train.empty() ? nullptr : train[0].get();
    if (!route || !loco) {
        eng::log("Train " + object()->name + (route ? " has no locomotive" : " has no route") + "; not started");
        return;
    }
    const eng::Value self = eng::Ref<eng::Component>(this);
    loco->moveOntoRoute = false;
    loco->setEnabled(true);
    loco->setRoute(route, true);
    loco->setSpeed(0.0f);
    loco->object()->sendMessage("SetYourPosition", self, true);
    for (std::size_t k = 1; k < train.size(); ++k) {
        eng::PathFollower* wagon = train[k].get();
        if (!wagon) continue;
        wagon->setRoute(route, false);
        wagon->object()->sendMessage("SetYourPosition", self, false);
        wagon->selfStart = false;
        wagon->moveOntoRoute = true;
        wagon->setSpeed(0.0f);
    }
    // Wagons are switched on in a second pass, once each one present has its route and zero speed.
    // Index 0 is the locomotive, enabled above.
    for (std::size_t k = 1; k < train.size(); ++k)
        if (eng::PathFollower* wagon = train[k].get()) {
            wagon->setEnabled(true);
            wagon->startMoving();
        }
    EnableControl();
    // Replaces any limit set earlier. With the default maxSpeed of 10, overspeed stays false until
    // a setter brings the limit down to 10 or less.
    speedLimit = 30.0f;
    // Must be set here, because PutBrake only waits and then clears the flag.
    DockedOnStation = true;
    StartPutBrake();
    invoke("PutBrake", 1.0f);
}

void Train::StartPutBrake() { startCoroutine(PutBrake(), "PutBrake"); }

eng::Co Train::PutBrake() {
    co_await eng::wait(1.0);
    DockedOnStation = false;
    co_await eng::nextFrame();
}

void Train::EnableControl() {
    for (auto& f : train)
        if (eng::PathFollower* v = f.get())
            if (auto* a = v->getComponent<AllignTrain>()) a->setEnabled(true);
}

void Train::update() {
    eng::AudioSource* source = _audioSource.get();
    const float dt = eng::Time::deltaTime();
    // While the game is paused the speed keeps its value and the engine sound is switched off; the
    // next running frame switches it on again.
    if (eng::Time::timeScale() <= 0.0f || dt <= 0.0f) {
        if (source) source->setEnabled(false);
        return;
    }
    if (source) source->setEnabled(true);

    if (DockedOnStation) {
        speed = 0.0f;
        if (source) source->stop();
        if (vHUDController* hud = vhud.get()) hud->DisablePopUp();
        return;
    }

    change = eng::Input::getAxis(eng::axes::Vertical);
    steer = eng::Input::getAxis(eng::axes::Horizontal);
    stop = eng::Input::getButton(eng::buttons::Jump);
    horn = eng::Input::getButtonDown(eng::buttons::Fire1);
    turningRight = steer > 0.0f;
    turningLeft = steer < 0.0f;

    if (stop) {
        // Braking takes a share of the current speed, so it weakens as the train slows: with
        // brakeAccel 1 and dt 0.02, speed 10 drops to 9.8, but speed 1 only to 0.98.
        speed = eng::math::lerp(speed, 0.0f, brakeAccel * dt);
    } else {
        if (change == 0.0f) change = -0.1f; // coasting slows the train
        speed += change * acceleration * dt;
    }
    // The lower bound keeps coasting or reverse throttle from driving the train backwards.
    speed = std::clamp(speed, 0.0f, maxSpeed);

    UpdateHud();
    PlaySounds();
}

void Train::UpdateHud() {
    vHUDController* hud = vhud.get();
    if (!hud) return;
    hud->UpdateSpeed(speed, speedLimit);
    hud->UpdateRightTurn(turnRight);
    hud->UpdateLeftTurn(turnLeft);
}

void Train::PlaySounds() {
    if (!_sounds) return;
    eng::AudioSource* source = _audioSource.get();
    if (horn) {
        if (AudioManager* audio = audioManager()) audio->PlayClip(_sounds->horn, 1.0f);
        // The idle test comes before the brake test, so braking at speed 0.4 plays idle. A horn
        // frame makes no engine sound call.
        horn = false;
    } else if (std::fabs(speed) <= 0.5f) {
        _sounds->Play_Idle(source, true);
    } else if (stop) {
        _sounds->Play_Brake(source, true);
    } else {
        _sounds->Play_Running(source, true);
    }
}
