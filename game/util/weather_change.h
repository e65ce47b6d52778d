#pragma once
// Weather that depends on the level: from the sixth level on, the effect object (rain or snow)
// is switched on and the listed renderers take their wet-weather materials; before it the
// effect is switched off. Materials are never switched back.
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <memory>
#include <vector>

class WeatherChange : public eng::Behaviour<WeatherChange> {
public:
    eng::ObjRef particle;
    std::vector<eng::Ref<eng::MeshRenderer>> _renderers;
    /// Parallel to `_renderers`.
    std::vector<std::shared_ptr<eng::Material>> _materials;

    void onEnable() override;
};
