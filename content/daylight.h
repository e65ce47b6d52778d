#pragma once
// The outdoor look every scene starts from: three-colour ambient, a gradient sky with matching
// linear fog, and the sun.
#include "content/levels/level_catalogue.h"
#include "engine/core/object.h"
#include "engine/render/color.h"

#include <optional>

namespace content {

struct Daylight {
    eng::Color ambientSky, ambientEquator, ambientGround;
    float ambientIntensity = 0.65f;
    eng::Color skyTop, horizon;
    float fogStart = 40, fogEnd = 150;
    glm::vec3 sunEuler{45, -30, 0};
    eng::Color sunColor = eng::Color::rgb8(255, 246, 228);
    float sunIntensity = 0.75f;
    float sunSize = 0.035f; ///< the sky's sun disc, which takes the sun's colour; 0 hides it
    std::optional<eng::Color> fogColor = std::nullopt; ///< the horizon's colour when not given
};

/// A level's mood (the catalogue's light) as a daylight.
Daylight levelDaylight(const levels::LevelLight& l);

/// Applies `d` to the render settings and adds the sun; returns the sun object.
eng::Object* applyDaylight(const Daylight& d, const char* skyName);

} // namespace content
