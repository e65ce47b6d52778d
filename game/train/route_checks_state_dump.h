#pragma once
// The state dump's "route" section: the player's train on its route (speed, limit, distance,
// announced turns) and every train check of the level with its rule and whether it is done.
namespace eng {
class Engine;
}

namespace game {
void registerRouteChecksStateDump(eng::Engine& engine);
}
