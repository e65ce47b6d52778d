#pragma once

namespace eng {
class Engine;
}

namespace game {
/// Adds the run state to the engine's state dump.
void registerRunStateDump(eng::Engine& engine);
} // namespace game
