#pragma once
// Rain darkens the roads: every road surface under a level's root is listed on its
// WeatherChange with a wet copy of its material, swapped in when the rain starts, and puddles
// that mirror the sky lie on them, drawn only once it has.
#include "engine/core/object.h"
#include "engine/render/color.h"

class WeatherChange;

namespace content {

/// `sky`: the colour the puddles mirror (the level's fog, the sky at the horizon).
void listWetRoads(WeatherChange& weather, eng::Object* root, eng::Color sky);

} // namespace content
