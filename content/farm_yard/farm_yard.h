#pragma once
// A development scene for the farming machinery: a tractor beside six implements, a combine
// harvester, a wheat field and a corn field, a supply point and a grain store. Load it with
// `--scene farm-yard`. E mounts and drops, F switches the working part, Tab changes between
// the tractor and the harvester, N moves the nearest field on to its next stage, R toggles rain.
#include "engine/core/scene.h"

namespace content {

constexpr const char* kFarmYard = "farm-yard";

void buildFarmYard(eng::Scene& scene);

} // namespace content
