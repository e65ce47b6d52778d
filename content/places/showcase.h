#pragma once
// A development scene with every place piece laid out on one stretch of ground; keys 1 to 8
// move the camera from one piece to the next.
#include "engine/core/scene.h"

namespace content {

inline constexpr const char* kPlacesShowcase = "places";

void buildPlacesShowcase(eng::Scene& scene);

} // namespace content
