/*
 * Each frame this decides the virtual input for the vehicle the player is driving. beforeFrame
 * must run before the engine's frame, so that the overrides are in place when that frame reads
 * them. It clears the per-scene state when the active scene changes, then goes by the level's run
 * state: click through the briefing, let go on pause or result, or drive. The driving methods turn
 * scene objects into plain numbers for the truck or train pilot, and apply writes the pilot's
 * answer to the input system. The truck's way is kept between frames and planned again only for a
 * new objective.
 */
#include "app/autopilot.h"

#include "content/places/road_network.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/level/mission_script.h"
#include "game/train/next_check_announcer.h"
#include "game/train/train.h"
#include "game/train/train_check_setter.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace app {

namespace {

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Searches depth first and returns the first match. An object with the right name but no Button is
// passed over, though its children are still searched; `under` itself is not tested.
eng::Object* findButton(eng::Object* under, std::string_view name) {
    if (!under) return nullptr;
    for (eng::Object* c : under->children()) {
        if (c->name == name && c->getComponent<eng::Button>()) return c;
        if (eng::Object* f = findButton(c, name)) return f;
    }
    return nullptr;
}

} // namespace

Autopilot::Autopilot(bool ignoreSpeedLimits) {
    train_.ignoreLimits = ignoreSpeedLimits;
    // A way across the largest level, so planning one allocates nothing.
    way_.reserve(kWayRoom);
    road_.reserve(kWayRoom);
    truck_.reserveWay(kWayRoom);
}

// Writes all three overrides on every call, so no control set in an earlier frame stays held by
// accident.
void Autopilot::apply(const DriveControls& c) {
    eng::Input::setAxisOverride(eng::axes::Vertical, c.vertical);
    eng::Input::setAxisOverride(eng::axes::Horizontal, c.horizontal);
    eng::Input::setButtonOverride(eng::buttons::Jump, c.brake);
}

void Autopilot::release() { apply({}); }

// Zeroing resultFrames_ makes finished() false again for the next level. train_ is left alone, so
// its ignoreLimits choice holds for every scene.
void Autopilot::reset() {
    framesInScene_ = 0;
    script_ = {};
    wayTarget_ = nullptr;
    way_.clear();
    truck_.setWay(way_);
    resultFrames_ = 0;
    unplayable_ = false;
}

void Autopilot::beforeFrame(double dt) {
    eng::Scene* scene = eng::activeScene();
    // scene_ is only compared, not dereferenced, so it does no harm that the old scene may be gone
    // by now.
    if (scene != scene_) {
        scene_ = scene;
        reset();
    }
    ++framesInScene_;
    Level_Manager* lm = Level_Manager::instance();
    Level_Changer* lc = Level_Changer::instance();
    // Letting go here keeps an override from the last level from staying pressed in a scene
    // without one.
    if (!lm || !lc) return release();
    // A level whose files have problems shows them and switches its flow off: nothing will start.
    if (!lc->enabled()) {
        unplayable_ = true;
        return release();
    }
    switch (lc->runState()) {
    case Level_Changer::RunState::Briefing: return pressBriefingOk();
    case Level_Changer::RunState::Completed:
    // Both results count frames here, and finished() turns true on the 31st.
    case Level_Changer::RunState::Failed: ++resultFrames_; return release();
    case Level_Changer::RunState::Paused: return release();
    case Level_Changer::RunState::Running:
    case Level_Changer::RunState::TimeOver: break;
    }
    // Looked up once per scene (again only if it is gone): the lookup walks every component.
    if (!script_ && scene) script_ = eng::Ref<MissionScript>(scene->findObjectOfType<MissionScript>());
    MissionScript* script = script_.get();
    // Panel 1 means the train. If the train is gone the controls are let go, with no fallback to
    // the truck.
    if (lm->drivenPanel() == 1) {
        if (const Train* t = lm->playerTrain.get()) return driveTrain(script, *t);
        return release();
    }
    driveTruck(*lm, script, float(dt) * eng::Time::timeScale());
}

// Runs each frame while the briefing is up. framesInScene_ is already 1 in a scene's first frame,
// so the first click comes on the 30th, half a second in at 60 frames a second. A panel that is
// not active yet is tried again next frame.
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

void Autopilot::driveTrain(MissionScript* script, const Train& train) {
    if (train.DockedOnStation || train.train.empty() || !train.train[0].get()) return release();
    const glm::vec3 loco = train.train[0]->object()->transform.position();
    TrainPilot::Ahead ahead;
    ActivityKind kind = ActivityKind::Destination;
    if (eng::Object* activity = script ? script->currentActivity(&kind) : nullptr) {
        // Along the track where it can be measured, else straight (stations stand on straights).
        float distance = glm::length(flat(activity->transform.position()) - flat(loco));
        // Both points are measured along the route and subtracted: an objective at 340 and a
        // locomotive at 300 give 40. The result goes negative once the locomotive is past, which
        // the straight-line length above cannot do.
        if (const eng::WaypointContainer* route = train._path.get())
            distance = routeDistanceNearest(*route, activity->transform.position()) - routeDistanceNearest(*route, loco);
        // Only a station stop or a speed-setting route point is passed on; for other kinds `ahead`
        // keeps its defaults.
        if (kind == ActivityKind::StationStop) ahead.station = distance;
        if (kind == ActivityKind::RoutePoint)
            if (const auto* setter = activity->getComponent<TrainCheckSetter>(); setter && setter->currentSet == TrainSet::speedSet) {
                ahead.nextLimit = setter->speedLimit;
                ahead.nextLimitDistance = distance;
            }
    }
    apply(train_.drive(train, ahead));
}

void Autopilot::driveTruck(Level_Manager& lm, MissionScript* script, float dt) {
    eng::Object* truck = lm.playerVehicle.get();
    eng::Object* goal = script ? script->currentActivity() : nullptr;
    // With no goal the brake is held rather than the controls released, so a moving truck stops
    // instead of rolling on.
    if (!truck || !truck->activeInHierarchy() || !goal) return apply({.brake = true});
    const glm::vec2 pos = flat(truck->transform.position());
    if (goal != wayTarget_) {
        // A new objective: the way there along the roads, from where the truck stands.
        wayTarget_ = goal;
        // The way begins at the truck and ends at the goal. Without a road network it is just
        // those two points, a straight line.
        way_.assign(1, pos);
        if (eng::Scene* s = truck->scene())
            if (auto* roads = s->findObjectOfType<content::places::RoadNetwork>()) {
                roads->route(truck->transform.position(), goal->transform.position(), road_);
                for (const glm::vec3& p : road_) way_.push_back(flat(p));
            }
        way_.push_back(flat(goal->transform.position()));
        // Through a checkpoint at speed; the chain's last objective is a place to stop.
        truck_.arriveSpeed = script->currentStep() == script->stepCount() - 1 ? 2.5f : 8.0f;
        truck_.setWay(way_);
    }
    TruckState s;
    s.position = pos;
    const glm::vec2 f = flat(truck->transform.forward());
    // A truck pointing almost straight up or down has next to no heading on the ground, and
    // normalizing a zero vector gives NaN; +z stands in for it.
    s.forward = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0.0f, 1.0f);
    // From km/h to metres per second: 36 becomes 10.
    if (const auto* vc = truck->getComponent<eng::VehicleController>()) s.speed = vc->speedKmh() / 3.6f;
    apply(truck_.drive(s, dt));
}

// The section's callback holds `this`, so the autopilot must stay alive and in place for as long
// as the engine may dump its state.
void Autopilot::registerStateDump(eng::Engine& engine) {
    engine.addStateSection("autopilot", [this] {
        nlohmann::json j = nlohmann::json::object();
        nlohmann::json way = nlohmann::json::array();
        // The way's points are flat, so the second number is world z, while "truck" below has all
        // three coordinates.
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
