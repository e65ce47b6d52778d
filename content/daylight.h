#pragma once
// The outdoor look every scene starts from: three-colour ambient, a gradient sky with matching
// linear fog, and the sun.
#include "engine/core/object.h"
#include "engine/render/color.h"

namespace content {

struct Daylight {
    eng::Color ambientSky, ambientEquator, ambientGround;
    float ambientIntensity = 0.65f;
    eng::Color skyTop, horizon; // the fog takes the horizon colour
    float fogStart = 40, fogEnd = 150;
    glm::vec3 sunEuler{45, -30, 0};
    eng::Color sunColor = eng::Color::rgb8(255, 246, 228);
    float sunIntensity = 0.75f;
};

/// Applies `d` to the render settings and adds the sun; returns the sun object.
eng::Object* applyDaylight(const Daylight& d, const char* skyName);

} // namespace content
