#pragma once
// Rain darkens the roads: every road surface under a level's root is listed on its
// WeatherChange with a wet copy of its material, swapped in when the rain starts.
#include "engine/core/object.h"

class WeatherChange;

namespace content {

void listWetRoads(WeatherChange& weather, eng::Object* root);

} // namespace content
