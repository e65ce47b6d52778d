#include "game/train/next_check_announcer.h"

#include "engine/core/scene.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"
#include "game/train/train_checker.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

std::string nextCheckText(TrainChecks c, float speedLimit, float distance) {
    const std::string in = " in " + std::to_string(std::lround(std::max(distance, 0.0f))) + " m";
    switch (c) {
    case TrainChecks::speedCheck: return "Speed check " + std::to_string(std::lround(speedLimit)) + in;
    case TrainChecks::TurnRightCheck: return "Turn right" + in;
    case TrainChecks::TurnLeftCheck: return "Turn left" + in;
    case TrainChecks::StationStop: return "Station stop" + in;
    }
    return "Check" + in;
}

float routeDistanceNearest(const eng::WaypointContainer& route, glm::vec3 p) {
    const int n = route.count();
    if (n == 0) return 0.0f;
    float best = std::numeric_limits<float>::max(), along = 0.0f;
    const int segments = route.loop ? n : n - 1;
    for (int i = 0; i < std::max(segments, 1); ++i) {
        const glm::vec3 a = route.position(i), b = route.position((i + 1) % n);
        const glm::vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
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
    checkers_.clear();
    eng::Scene* scene = object()->scene();
    for (eng::Object* root : scene->rootObjects())
        for (TrainChecker* c : root->getComponentsInChildren<TrainChecker>(true)) checkers_.push_back({c, {}, 0.0f});
}

void NextCheckAnnouncer::lateUpdate() {
    vHUDController* h = hud ? hud.get() : vHUDController::instance();
    if (!h) return;
    Level_Manager* lm = Level_Manager::instance();
    Train* train = lm ? lm->playerTrain.get() : nullptr;
    eng::PathFollower* loco = train && !train->train.empty() ? train->train[0].get() : nullptr;
    eng::WaypointContainer* route = loco ? loco->route.get() : nullptr;
    if (!route) return hide(*h);
    const float here = loco->distance(), length = route->length();
    TrainChecker* next = nullptr;
    float nextAhead = 0.0f;
    for (Known& k : checkers_) {
        TrainChecker* c = k.checker.get();
        if (!c || c->done || !c->object()->activeInHierarchy()) continue;
        if (k.route.get() != route) {
            k.along = routeDistanceNearest(*route, c->transform().position());
            k.route = route;
        }
        float ahead = k.along - here;
        if (ahead < 0.0f && route->loop) ahead += length;
        if (ahead < 0.0f) continue; // behind the locomotive: it was passed beside the line
        if (!next || ahead < nextAhead) {
            next = c;
            nextAhead = ahead;
        }
    }
    if (!next) return hide(*h);
    // The text changes with the whole units shown, not every frame.
    const Line line{int(next->currentCheck), std::lround(train->speedLimit), std::lround(std::max(nextAhead, 0.0f)),
                    next->wouldFail(*train)};
    if (line == shown_) return;
    shown_ = line;
    h->ShowNextCheck(nextCheckText(next->currentCheck, float(line.limit), float(line.distance)), line.check,
                     line.failing);
}

void NextCheckAnnouncer::hide(vHUDController& h) {
    if (shown_.check < 0) return;
    h.HideNextCheck();
    shown_ = {};
}
