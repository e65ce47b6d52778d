#pragma once
// The particle effect of a catalogue weather around the camera: rain, snow, or none.
#include "engine/core/object.h"

#include <string_view>

namespace content {

/// "rain" or "snow" build their effect under `carrier` (inactive); any other weather none.
eng::Object* buildWeatherEffect(eng::Object* carrier, std::string_view weather);

} // namespace content
