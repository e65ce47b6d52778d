#pragma once
namespace eng {
class Engine;
}

namespace game {
/// Adds the level frame to the engine's state dump (section "level").
void registerLevelStateDump(eng::Engine& engine);
} // namespace game
