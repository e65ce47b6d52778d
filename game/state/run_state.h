#pragma once
#include <string>

namespace eng {
class Engine;
}

namespace game {
/// Adds the run state to the engine's state dump.
void registerRunStateDump(eng::Engine& engine);
/// A key composed of a prefix and a decimal index without separator ("unlockCount" + 2 -> "unlockCount2").
inline std::string composedKey(const std::string& prefix, int index) { return prefix + std::to_string(index); }
} // namespace game
