#include "app/autopilot.h"

#include "content/places/road_network.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/level/mission_script.h"
#include "game/train/train.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;

float yawOf(glm::vec3 v) { return std::atan2(v.x, v.z); }

float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

void setControls(float vertical, float horizontal, bool brake) {
    eng::Input::setAxisOverride("Vertical", vertical);
    eng::Input::setAxisOverride("Horizontal", horizontal);
    eng::Input::setButtonOverride("Jump", brake);
}

eng::Object* findButton(eng::Object* under, std::string_view name) {
    if (!under) return nullptr;
    for (eng::Object* c : under->children()) {
        if (c->name == name && c->getComponent<eng::Button>()) return c;
        if (eng::Object* f = findButton(c, name)) return f;
    }
    return nullptr;
}

} // namespace

void Autopilot::release() { setControls(0.0f, 0.0f, false); }

void Autopilot::beforeFrame(double dt) {
    eng::Scene* scene = eng::activeScene();
    if (scene != scene_) {
        scene_ = scene;
        framesInScene_ = 0;
        target_ = nullptr;
        path_.clear();
        resultFrames_ = 0;
    }
    ++framesInScene_;
    Level_Manager* lm = Level_Manager::instance();
    Level_Changer* lc = Level_Changer::instance();
    if (!lm || !lc) return release();
    switch (lc->runState()) {
    case Level_Changer::RunState::Briefing: return pressBriefingOk();
    case Level_Changer::RunState::Completed:
    case Level_Changer::RunState::Failed: ++resultFrames_; return release();
    case Level_Changer::RunState::Paused: return release();
    default: break;
    }
    MissionScript* script = scene ? scene->findObjectOfType<MissionScript>() : nullptr;
    if (lm->drivenPanel() == 1) {
        if (Train* t = lm->playerTrain.get()) return driveTrain(*lm, script, *t);
        return release();
    }
    driveTruck(*lm, script, float(dt));
}

void Autopilot::pressBriefingOk() {
    release();
    // A moment to read the briefing, as a player would.
    if (framesInScene_ < 30) return;
    Level_Changer* lc = Level_Changer::instance();
    if (!lc || size_t(Level_Changer::BriefingPanel) >= lc->panels.size()) return;
    eng::Object* panel = lc->panels[Level_Changer::BriefingPanel].get();
    if (!panel || !panel->activeInHierarchy()) return;
    if (eng::Object* ok = findButton(panel, "Ok")) eng::UiSystem::get().click(ok);
}

void Autopilot::driveTrain(Level_Manager&, MissionScript* script, Train& train) {
    if (train.DockedOnStation) return release();
    // Cruise below the announced limit with a margin; the limit of 30 before any setter is
    // above every train's top speed.
    float target = train.maxSpeed;
    if (!ignoreLimits_) target = std::min(target, train.speedLimit * 0.8f);
    ActivityKind kind = ActivityKind::Destination;
    eng::Object* activity = script ? script->currentActivity(&kind) : nullptr;
    if (activity && kind == ActivityKind::StationStop && !train.train.empty())
        if (eng::PathFollower* loco = train.train[0].get()) {
            // Roll into the station slowly enough to stop in it.
            const float d = flatDistance(loco->object()->transform.position(), activity->transform.position());
            target = std::min(target, std::max(1.5f, d * 0.12f));
        }
    const float steer = train.turnRight ? 1.0f : (train.turnLeft ? -1.0f : 0.0f);
    if (train.speed > target + 0.6f) return setControls(0.0f, steer, true);
    setControls(std::clamp((target - train.speed) * 2.0f, 0.0f, 1.0f), steer, false);
}

void Autopilot::driveTruck(Level_Manager& lm, MissionScript* script, double dtD) {
    const float dt = float(dtD);
    eng::Object* truck = lm.playerVehicle.get();
    eng::Object* goal = script ? script->currentActivity() : nullptr;
    if (!truck || !truck->activeInHierarchy() || !goal) return setControls(0.0f, 0.0f, true);
    const glm::vec3 pos = truck->transform.position();
    if (goal != target_) {
        target_ = goal;
        path_.clear();
        progress_ = 0;
        if (eng::Scene* s = eng::activeScene())
            if (auto* roads = s->findObjectOfType<content::places::RoadNetwork>()) path_ = roads->route(pos, goal->transform.position());
        path_.insert(path_.begin(), pos);
        path_.push_back(goal->transform.position());
    }
    auto* vc = truck->getComponent<eng::VehicleController>();
    const float speed = vc ? vc->speedKmh() / 3.6f : 0.0f;

    // The nearest stretch of the path among the next few, never going back: the truck is there.
    auto project = [&](size_t i, float& t) {
        const glm::vec3 a = path_[i], b = path_[i + 1];
        const glm::vec2 ab(b.x - a.x, b.z - a.z), ap(pos.x - a.x, pos.z - a.z);
        const float l2 = glm::dot(ab, ab);
        t = l2 > 0 ? std::clamp(glm::dot(ap, ab) / l2, 0.0f, 1.0f) : 1.0f;
        return glm::length(ap - ab * t);
    };
    float bestT = 0.0f, best = 1e30f;
    size_t bestI = progress_;
    for (size_t i = progress_; i + 1 < path_.size() && i < progress_ + 10; ++i) {
        float t = 0.0f;
        const float d = project(i, t);
        if (d < best - 0.01f) {
            best = d;
            bestI = i;
            bestT = t;
        }
    }
    progress_ = bestI;
    // Look ahead along the path from there, further the faster the truck goes.
    const float look = 7.0f + std::fabs(speed) * 0.7f;
    glm::vec3 aim = path_.back();
    float along = 0.0f, bend = 0.0f, remaining = 0.0f;
    glm::vec3 from = progress_ + 1 < path_.size() ? path_[progress_] + (path_[progress_ + 1] - path_[progress_]) * bestT : pos;
    float prevYaw = yawOf(truck->transform.forward());
    bool aimSet = false;
    for (size_t i = progress_ + 1; i < path_.size(); ++i) {
        const float seg = flatDistance(from, path_[i]);
        const glm::vec3 dir = path_[i] - from;
        if (seg > 0.5f) {
            const float y = yawOf(dir);
            if (along > 0.0f && along < 45.0f) bend = std::max(bend, std::fabs(wrap(y - prevYaw)));
            prevYaw = y;
        }
        if (!aimSet && along + seg >= look) {
            aim = from + (path_[i] - from) * ((look - along) / std::max(seg, 1e-3f));
            aimSet = true;
        }
        along += seg;
        from = path_[i];
    }
    remaining = along;

    const glm::vec3 fwd = truck->transform.forward();
    const float err = wrap(yawOf(aim - pos) - yawOf(fwd));
    float steer = std::clamp(err * 2.2f, -1.0f, 1.0f);

    // Slow for bends ahead and for the objective at the end.
    float cruise = 15.0f - 9.0f * std::clamp(bend / 1.6f, 0.0f, 1.0f);
    // Through a checkpoint at speed; the chain's last objective is a place to stop.
    const bool last = script->currentStep() == script->stepCount() - 1;
    cruise = std::min(cruise, (last ? 2.5f : 8.0f) + std::sqrt(2.0f * 2.2f * std::max(0.0f, remaining - 2.0f)));
    if (std::fabs(err) > 0.6f) cruise = std::min(cruise, 4.0f);

    // The way on lies behind: stop, then back round on full lock (the nose swings towards it)
    // until it lies ahead enough to drive on.
    if (!turningBack_ && std::fabs(err) > 2.0f && remaining > 6.0f) turningBack_ = true;
    if (turningBack_) {
        turnTime_ += dt;
        if (std::fabs(err) < 1.1f || turnTime_ > 6.0f) {
            turningBack_ = false;
            turnTime_ = 0.0f;
        } else if (speed > 0.5f) {
            return setControls(-1.0f, 0.0f, false); // braking first
        } else {
            return setControls(-0.7f, err > 0 ? -1.0f : 1.0f, false);
        }
    }
    // Backing out when the truck has been held up (a kerb, a post) for a few seconds.
    if (reversing_ > 0.0f) {
        reversing_ -= dt;
        return setControls(-1.0f, -steer, false);
    }
    if (std::fabs(speed) < 0.4f && cruise > 1.0f) stuck_ += dt;
    else stuck_ = 0.0f;
    if (stuck_ > 4.0f) {
        stuck_ = 0.0f;
        reversing_ = 2.0f;
    }
    float throttle = std::clamp((cruise - speed) * 0.45f, -1.0f, 1.0f);
    if (speed < 0.3f && throttle < 0.0f) throttle = 0.0f; // braking only, never backing
    setControls(throttle, steer, false);
}

} // namespace app
