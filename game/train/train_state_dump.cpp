/*
 * Registers a "train" section whose callback looks the player's train up anew each time it runs,
 * so no train pointer outlives its scene here. The section is null without a level manager or a
 * train; otherwise it is an object of speeds and flags read straight from the train.
 */
#include "game/train/train_state_dump.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <nlohmann/json.hpp>

namespace game {

void registerTrainStateDump(eng::Engine& engine) {
    engine.addStateSection("train", [] {
        Level_Manager* lm = Level_Manager::instance();
        Train* t = lm ? lm->playerTrain.get() : nullptr;
        if (!t) return nlohmann::json(nullptr); // no player's train in this scene
        nlohmann::json j = {{"active", t->object()->activeInHierarchy()},
                            {"speed", t->speed},
                            {"speedLimit", t->speedLimit},
                            {"docked", t->DockedOnStation},
                            {"turnLeft", t->turnLeft},
                            {"turnRight", t->turnRight},
                            {"stationNear", t->StationNear}};
        // "distance" and "position" are left out, not set to null, when the car list is empty or
        // its first reference no longer resolves.
        if (!t->train.empty())
            if (const eng::PathFollower* loco = t->train[0].get()) {
                j["distance"] = loco->distance(); // along the route, route units
                const glm::vec3 p = loco->transform().position();
                j["position"] = {p.x, p.y, p.z};
            }
        return j;
    });
}

} // namespace game
