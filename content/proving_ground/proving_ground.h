#pragma once
// A development scene for driving and physics: road, ramps, loose crates, logging trigger
// volumes, the tanker under keyboard control with the chase camera, and a looping rail route
// with a locomotive and two wagons on path followers. Load it with `--scene proving-ground`.
#include "engine/core/scene.h"

namespace content {

constexpr const char* kProvingGround = "proving-ground";

void buildProvingGround(eng::Scene& scene);

} // namespace content
