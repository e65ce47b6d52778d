#pragma once
// The player's train in the headless state dump (section "train"): what a scripted run checks.
namespace eng {
class Engine;
}

namespace game {

void registerTrainStateDump(eng::Engine& engine);

} // namespace game
