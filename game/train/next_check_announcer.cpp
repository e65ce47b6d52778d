#include "game/train/next_check_announcer.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/hud/hud_controller.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Appends without a temporary string; 24 characters hold any 64-bit value with its sign, so the
// result code needs no test.
void appendNumber(std::string& out, long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
} // namespace

// Written into `out`, whose room is kept: the line changes every few frames while driving.
void nextCheckText(std::string& out, TrainChecks c, float speedLimit, float distance) {
    out.clear();
    switch (c) {
    case TrainChecks::speedCheck:
        out += "Speed check ";
        appendNumber(out, std::lround(speedLimit));
        break;
    case TrainChecks::TurnRightCheck: out += "Turn right"; break;
    case TrainChecks::TurnLeftCheck: out += "Turn left"; break;
    case TrainChecks::StationStop: out += "Station stop"; break;
    }
    out += " in ";
    appendNumber(out, std::lround(std::max(distance, 0.0f)));
    out += " m";
}

void platformStopText(std::string& out, float distance, float speedToLose) {
    out.clear();
    out += "Stop at the platform in ";
    appendNumber(out, std::lround(std::max(distance, 0.0f)));
    out += " m";
    if (const long lose = std::lround(speedToLose); lose >= 1) {
        out += ": slow down by ";
        appendNumber(out, lose);
    }
}

// Projects the point onto each segment and returns the route distance of the closest projection. A
// segment starting at 100 with length 20 and t 0.25 gives 105. On a tie the earlier segment wins.
float routeDistanceNearest(const eng::WaypointContainer& route, glm::vec3 p) {
    const int n = route.count();
    if (n == 0) return 0.0f;
    float best = std::numeric_limits<float>::max(), along = 0.0f;
    const int segments = route.loop ? n : n - 1;
    // A single waypoint on an open route has no segments; one pass still runs, with both ends on
    // that point, and returns its distance.
    for (int i = 0; i < std::max(segments, 1); ++i) {
        const glm::vec3 a = route.position(i), b = route.position((i + 1) % n);
        const glm::vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // The clamp keeps the projection within the segment, and coinciding waypoints would
        // otherwise divide by zero.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::distance(p, a + ab * t);
        if (d < best) {
            best = d;
            along = route.distanceOf(i) + t * std::sqrt(len2);
        }
    }
    return along;
}

// The scene's checks are found as it is built: a walk of every component, which the level's first
// frame (every component starting) could do without.
void NextCheckAnnouncer::awake() {
    text_.reserve(96); // the longest line, so a new one allocates nothing
    points_.clear();
    eng::Scene* scene = object()->scene();
    for (eng::Object* root : scene->rootObjects())
        for (DetectTrigger* t : root->getComponentsInChildren<DetectTrigger>(true)) {
            Point p{t, {}, {}, TrainChecks::speedCheck, {}, 0.0f};
            if (auto* c = dynamic_cast<TrainChecker*>(t)) {
                p.checker = c;
                p.rule = c->currentCheck;
            } else if (auto* s = dynamic_cast<TrainCheckSetter*>(t)) {
                p.rule = TrainChecks(int(s->currentSet)); // each set is numbered as the check it prepares
            } else if (auto* st = dynamic_cast<DetectTriggerTagSpeed*>(t); st && tagListed(st->tagtoDetect, "TrainEngine")) {
                p.station = st;
                p.rule = TrainChecks::StationStop;
            } else {
                continue;
            }
            points_.push_back(p);
        }
}

// Distance from here to the point, negative once it is passed on an open route. The projection is
// cached and redone only when the route changes, so it relies on triggers staying in place.
float NextCheckAnnouncer::ahead(Point& p, eng::WaypointContainer& route, float here) {
    if (p.route.get() != &route) {
        p.along = routeDistanceNearest(route, p.trigger->transform().position());
        p.route = &route;
    }
    float a = p.along - here;
    // On a loop a point behind comes round again: with length 500, a point at 20 seen from 480 is
    // 40 ahead.
    if (a < 0.0f && route.loop) a += route.length();
    return a;
}

bool NextCheckAnnouncer::failing(const Point& p, const Train& t, float ahead) {
    if (const TrainChecker* c = p.checker.get()) return c->wouldFail(t);
    // Braking eases the speed off in proportion to itself: from v to s takes (v - s) / brakeAccel.
    const DetectTriggerTagSpeed* s = p.station.get();
    const float lose = t.speed - s->standStillSpeed;
    return lose > 0.0f && lose > ahead * std::max(t.brakeAccel, 0.0f);
}

void NextCheckAnnouncer::lateUpdate() {
    vHUDController* h = hud ? hud.get() : vHUDController::instance();
    if (!h) return;
    Level_Manager* lm = Level_Manager::instance();
    Train* train = lm ? lm->playerTrain.get() : nullptr;
    eng::PathFollower* loco = train && !train->train.empty() ? train->train[0].get() : nullptr;
    eng::WaypointContainer* route = loco ? loco->route.get() : nullptr;
    if (!route) return hide(*h);
    // Distances run from the locomotive's front, which is what meets each check.
    const eng::BoxCollider* body = loco->getComponent<eng::BoxCollider>();
    const float here = loco->distance() + (body ? body->center.z + 0.5f * std::fabs(body->size.z) : 0.0f);
    // The nearest check ahead that can still test (switched on, not done)...
    Point* next = nullptr;
    float nextAhead = 0.0f;
    for (Point& p : points_) {
        DetectTrigger* t = p.trigger.get();
        if (!t || (!p.checker && !p.station) || t->done || !t->object()->activeInHierarchy()) continue;
        const float a = ahead(p, *route, here);
        if (a >= 0.0f && (!next || a < nextAhead)) { // one behind was passed beside the line
            next = &p;
            nextAhead = a;
        }
    }
    if (!next) return hide(*h);
    // ...once no route point before it may still set its rule (a point the mission switches on
    // later counts too).
    for (Point& p : points_) {
        DetectTrigger* t = p.trigger.get();
        if (!t || p.checker || p.station || p.rule != next->rule || t->done) continue;
        eng::Object* up = t->object()->parent();
        if (up && !up->activeInHierarchy()) continue;
        const float a = ahead(p, *route, here);
        if (a >= 0.0f && a < nextAhead) return hide(*h);
    }
    // The text changes with the whole units shown, not every frame.
    const bool platform = next->station.get() != nullptr;
    const float lose = platform ? std::max(train->speed - next->station->standStillSpeed, 0.0f) : 0.0f;
    const Line line{int(next->rule), platform, std::lround(train->speedLimit), std::lround(std::max(nextAhead, 0.0f)),
                    platform ? std::lround(lose) : 0, failing(*next, *train, nextAhead)};
    if (line == shown_) return;
    shown_ = line;
    if (platform) platformStopText(text_, float(line.distance), lose);
    else nextCheckText(text_, next->rule, float(line.limit), float(line.distance));
    h->ShowNextCheck(text_, line.check, line.failing);
}

void NextCheckAnnouncer::hide(vHUDController& h) {
    // A negative check means no line is shown, so the HUD is not told to hide again every frame.
    if (shown_.check < 0) return;
    h.HideNextCheck();
    // Forgetting the last line lets an identical one be shown again after hiding.
    shown_ = {};
}
