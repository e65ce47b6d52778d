#pragma once
// Per-scene lighting settings: the three-colour ambient light, the sky material, fog and the sun.
// A scene's builder or its components set them; they return to the defaults when a scene unloads.
#include <memory>

#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace eng {

class Light;

enum class AmbientMode { Trilight, Flat };

struct RenderSettings {
    AmbientMode ambientMode = AmbientMode::Trilight;
    Color ambientSkyColor = Color::rgb8(168, 196, 224);
    Color ambientEquatorColor = Color::rgb8(150, 158, 166);
    Color ambientGroundColor = Color::rgb8(100, 94, 88);
    /// The single colour of AmbientMode::Flat.
    Color ambientLight = Color::rgb8(140, 150, 160);
    float ambientIntensity = 1.0f;
    /// A ShaderKind::Skybox material, or none (cameras clearing to the sky then use its colour or their background).
    std::shared_ptr<Material> skybox;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = Color::rgb8(128, 128, 128);
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    /// The directional light used as the sun; empty = the brightest active directional light.
    Ref<Light> sun;
};

/// The active scene's settings.
RenderSettings& renderSettings();
void resetRenderSettings();

} // namespace eng
