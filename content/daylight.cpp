/*
 * Turns a set of light values into the scene's global render settings and a sun object.
 * levelDaylight only maps a level's fields across; applyDaylight writes the settings, replaces the
 * skybox with a new material and creates a new sun at each call, so call it once per scene.
 */
#include "content/daylight.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace content {

Daylight levelDaylight(const levels::LevelLight& l) {
    return {.ambientSky = l.sky, .ambientEquator = l.equator, .ambientGround = l.ground,
            .ambientIntensity = l.ambientIntensity, .skyTop = l.skyTop, .horizon = l.horizon, .fogStart = l.fogStart,
            .fogEnd = l.fogEnd, .sunEuler = {l.sunHeight, l.sunYaw, 0}, .sunColor = l.sunColor,
            .sunIntensity = l.sunIntensity, .sunSize = l.sunSize, .fogColor = l.fog};
}

eng::Object* applyDaylight(const Daylight& d, const char* skyName) {
    auto& rs = eng::renderSettings();
    rs.ambientSkyColor = d.ambientSky;
    rs.ambientEquatorColor = d.ambientEquator;
    rs.ambientGroundColor = d.ambientGround;
    rs.ambientIntensity = d.ambientIntensity;
    rs.skybox = eng::Material::create(skyName, d.skyTop, eng::ShaderKind::Skybox);
    rs.skybox->sky.top = d.skyTop;
    rs.skybox->sky.horizon = d.horizon;
    // The lower half of the sky repeats the horizon colour, so no second gradient shows below it.
    rs.skybox->sky.bottom = d.horizon;
    rs.skybox->sky.sunColor = d.sunColor;
    rs.skybox->sky.sunSize = d.sunSize;
    rs.fog = true;
    rs.fogMode = eng::FogMode::Linear;
    // Without its own colour the fog takes the horizon's, so distant ground fades into the sky
    // behind it.
    rs.fogColor = d.fogColor.value_or(d.horizon);
    rs.fogStartDistance = d.fogStart;
    rs.fogEndDistance = d.fogEnd;

    eng::Object* sun = eng::createObject("Sun");
    sun->transform.setEulerAngles(d.sunEuler);
    auto* light = sun->addComponent<eng::Light>();
    light->color = d.sunColor;
    light->intensity = d.sunIntensity;
    return sun;
}

} // namespace content
