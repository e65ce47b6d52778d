/*
 * Registers a "run" section with a callback that reads Level_Manager's static values when it is
 * called, so it captures nothing and needs no live object.
 */
#include "game/state/run_state.h"

#include "engine/core/engine.h"
#include "game/level/level_manager.h"

#include <nlohmann/json.hpp>

namespace game {
void registerRunStateDump(eng::Engine& engine) {
    engine.addStateSection("run", [] {
        return nlohmann::json{{"levels", Level_Manager::levels}, {"truck", Level_Manager::truck},
                              {"train", Level_Manager::train},   {"character", Level_Manager::character},
                              {"weapons", Level_Manager::weapons}, {"time", Level_Manager::time}};
    });
}
} // namespace game
