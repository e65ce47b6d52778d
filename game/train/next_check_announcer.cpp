/*
 * Tells the HUD which check the player's train meets next, how far off it is and whether it would
 * fail now. Check points are gathered at start and projected onto the locomotive's route as
 * distances along it. Each late update picks the nearest pending checker ahead, hides the line if
 * a pending setter lies before it, and calls the HUD only when the shown values change.
 */
#include "game/train/next_check_announcer.h"

#include "engine/core/scene.h"
#include "game/hud/hud_controller.h"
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

void NextCheckAnnouncer::start() {
    points_.clear();
    eng::Scene* scene = object()->scene();
    for (eng::Object* root : scene->rootObjects())
        for (DetectTrigger* t : root->getComponentsInChildren<DetectTrigger>(true)) {
            auto* c = dynamic_cast<TrainChecker*>(t);
            // Setters are stored with a null checker, which is how the late update tells the two
            // kinds apart.
            if (c || dynamic_cast<TrainCheckSetter*>(t)) points_.push_back({t, c, {}, 0.0f});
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

void NextCheckAnnouncer::lateUpdate() {
    vHUDController* h = hud ? hud.get() : vHUDController::instance();
    if (!h) return;
    Level_Manager* lm = Level_Manager::instance();
    Train* train = lm ? lm->playerTrain.get() : nullptr;
    // Distances are measured from the first vehicle, the locomotive.
    eng::PathFollower* loco = train && !train->train.empty() ? train->train[0].get() : nullptr;
    eng::WaypointContainer* route = loco ? loco->route.get() : nullptr;
    if (!route) return hide(*h);
    const float here = loco->distance();
    // The nearest check ahead that can still test (switched on, not done)...
    TrainChecker* next = nullptr;
    float nextAhead = 0.0f;
    for (Point& p : points_) {
        TrainChecker* c = p.checker.get();
        if (!c || c->done || !c->object()->activeInHierarchy()) continue;
        const float a = ahead(p, *route, here);
        if (a >= 0.0f && (!next || a < nextAhead)) { // one behind was passed beside the line
            next = c;
            nextAhead = a;
        }
    }
    // ...once no route point before it may still change what it tests (a point the mission
    // switches on later counts too).
    if (next)
        for (Point& p : points_) {
            DetectTrigger* t = p.trigger.get();
            if (!t || p.checker || t->done) continue;
            // Only the parent's state is tested, so a setter that is itself switched off still
            // counts while its parent is active.
            eng::Object* up = t->object()->parent();
            if (up && !up->activeInHierarchy()) continue;
            const float a = ahead(p, *route, here);
            // A setter at exactly the checker's distance does not hide the line.
            if (a >= 0.0f && a < nextAhead) return hide(*h);
        }
    if (!next) return hide(*h);
    // The text changes with the whole units shown, not every frame.
    const Line line{int(next->currentCheck), std::lround(train->speedLimit), std::lround(std::max(nextAhead, 0.0f)),
                    next->wouldFail(*train)};
    // The failing flag is part of the comparison, so a change of verdict reaches the HUD even when
    // the distance stays the same.
    if (line == shown_) return;
    shown_ = line;
    nextCheckText(text_, next->currentCheck, float(line.limit), float(line.distance));
    h->ShowNextCheck(text_, line.check, line.failing);
}

void NextCheckAnnouncer::hide(vHUDController& h) {
    // A negative check means no line is shown, so the HUD is not told to hide again every frame.
    if (shown_.check < 0) return;
    h.HideNextCheck();
    // Forgetting the last line lets an identical one be shown again after hiding.
    shown_ = {};
}
