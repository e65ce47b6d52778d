#include "app/autopilot.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/level/directional_arrow.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace app {

namespace {

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

} // namespace

Autopilot::Autopilot(bool ignoreLimits) { train_.ignoreLimits = ignoreLimits; }

void Autopilot::reset() {
    roadsRead_ = false;
    wayTarget_ = {};
    briefingPressed_ = false;
    resultFrames_ = 0;
    truck_.setWay({});
}

eng::Object* Autopilot::currentObjective() const {
    // The objective that is on now: the arrows point at it (its object is switched off once it
    // completes), else the objective marker stands on it.
    Level_Manager* lm = Level_Manager::instance();
    if (!lm) return nullptr;
    for (const auto& a : lm->directionalArrow)
        if (const DirectionalArrow* arrow = a.get())
            if (eng::Object* t = arrow->target.get(); t && t->activeInHierarchy()) return t;
    if (eng::Object* m = lm->Elemental.get(); m && m->activeInHierarchy() && m->transform.position().y > -500.0f) return m;
    return nullptr;
}

void Autopilot::apply(const DriveControls& c) {
    eng::Input::setAxisOverride("Vertical", c.vertical);
    eng::Input::setAxisOverride("Horizontal", c.horizontal);
    eng::Input::setButtonOverride("Jump", c.brake);
    holding_ = true;
}

void Autopilot::release() {
    if (!holding_) return;
    eng::Input::clearOverrides();
    holding_ = false;
}

void Autopilot::beforeFrame(double dt) {
    Level_Changer* lc = Level_Changer::instance();
    if (lc != level_.get()) {
        level_ = eng::Ref<Level_Changer>(lc);
        reset();
    }
    if (!lc) {
        release();
        return;
    }
    switch (lc->runState()) {
    case Level_Changer::RunState::Briefing:
        if (!briefingPressed_ && lc->panels.size() > Level_Changer::BriefingPanel)
            if (eng::Object* card = lc->panels[Level_Changer::BriefingPanel].get(); card && card->activeInHierarchy())
                if (eng::Object* ok = card->find("Ok"))
                    briefingPressed_ = eng::UiSystem::get().click(ok).empty(); // laid out from the first frame on
        return;
    case Level_Changer::RunState::Running:
    case Level_Changer::RunState::TimeOver:
        break;
    case Level_Changer::RunState::Paused:
        return;
    case Level_Changer::RunState::Completed:
    case Level_Changer::RunState::Failed:
        release();
        ++resultFrames_;
        return;
    }
    Level_Manager* lm = Level_Manager::instance();
    if (!lm) return;
    if (lm->drivenPanel() == 1) driveTrain();
    else driveTruck(float(dt) * eng::Time::timeScale());
}

void Autopilot::driveTruck(float dt) {
    Level_Manager* lm = Level_Manager::instance();
    eng::Object* truck = lm->playerVehicle.get();
    if (!truck || !truck->activeInHierarchy()) return release();
    if (!roadsRead_) {
        if (eng::Scene* s = truck->scene()) roads_.read(*s);
        roadsRead_ = true;
    }
    const glm::vec2 pos = flat(truck->transform.position());
    eng::Object* goal = currentObjective();
    if (!goal) {
        apply({.vertical = 0.0f, .horizontal = 0.0f, .brake = true});
        return;
    }
    const glm::vec2 end = flat(goal->transform.position());
    if (goal != wayTarget_.get() || glm::length(end - wayEnd_) > 1.0f) {
        roads_.plan(pos, end, plan_);
        truck_.setWay(plan_);
        wayTarget_ = eng::ObjRef(goal);
        wayEnd_ = end;
    }
    TruckState s;
    s.position = pos;
    const glm::vec3 f = truck->transform.forward();
    s.forward = glm::length(flat(f)) > 1e-4f ? glm::normalize(flat(f)) : glm::vec2(0.0f, 1.0f);
    if (const auto* vc = truck->getComponent<eng::VehicleController>()) s.speed = vc->speedKmh() / 3.6f;
    apply(truck_.drive(s, dt));
}

void Autopilot::driveTrain() {
    Level_Manager* lm = Level_Manager::instance();
    const Train* t = lm->playerTrain.get();
    if (!t) return release();
    TrainPilot::Ahead ahead;
    if (t->StationNear && !t->train.empty())
        if (const eng::PathFollower* loco = t->train.front().get())
            if (eng::Object* goal = currentObjective())
                ahead.station = glm::length(flat(goal->transform.position()) - flat(loco->object()->transform.position()));
    apply(train_.drive(*t, ahead));
}

} // namespace app

namespace app {

void Autopilot::registerStateDump(eng::Engine& engine) {
    engine.addStateSection("autopilot", [this] {
        nlohmann::json j = nlohmann::json::object();
        nlohmann::json way = nlohmann::json::array();
        for (glm::vec2 p : truck_.way()) way.push_back({p.x, p.y});
        j["way"] = std::move(way);
        j["recoveries"] = truck_.recoveries();
        if (Level_Manager* lm = Level_Manager::instance())
            if (eng::Object* t = lm->playerVehicle.get()) {
                const glm::vec3 p = t->transform.position();
                j["truck"] = {p.x, p.y, p.z};
            }
        return j;
    });
}

} // namespace app
