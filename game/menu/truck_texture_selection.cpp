#include "game/menu/truck_texture_selection.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/storage/settings.h"

void TruckTextureSelection::start() {
    textureIndex = eng::Settings::getInt(kKey, 0);
    apply();
}

void TruckTextureSelection::SetTexture(int index) {
    textureIndex = index;
    apply();
    eng::Settings::setInt(kKey, index);
}

void TruckTextureSelection::apply() {
    // A stored index from another build may name a texture this scene lacks: keep the current look.
    if (textureIndex < 0 || size_t(textureIndex) >= textures.size()) {
        eng::log("No truck texture " + std::to_string(textureIndex));
        return;
    }
    for (auto& m : materials)
        if (m) m->mainTexture = textures[size_t(textureIndex)];
}
