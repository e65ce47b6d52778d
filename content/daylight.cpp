/*
 * Copies one set of outdoor colours and distances into the global render settings, replacing the
 * previous scene's look, and creates a sun from the same set.
 */
#include "content/daylight.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace content {

eng::Object* applyDaylight(const Daylight& d, const char* skyName) {
    auto& rs = eng::renderSettings();
    rs.ambientSkyColor = d.ambientSky;
    rs.ambientEquatorColor = d.ambientEquator;
    rs.ambientGroundColor = d.ambientGround;
    rs.ambientIntensity = d.ambientIntensity;
    rs.skybox = eng::Material::create(skyName, d.skyTop, eng::ShaderKind::Skybox);
    rs.skybox->sky.top = d.skyTop;
    rs.skybox->sky.horizon = d.horizon;
    // The lower sky takes the horizon colour, as the fog does, so distant ground fades into the
    // sky without a visible edge.
    rs.skybox->sky.bottom = d.horizon;
    rs.fog = true;
    rs.fogMode = eng::FogMode::Linear;
    rs.fogColor = d.horizon;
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
