#include "game/menu/truck_texture_selection.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "game/state/progress.h"

void TruckTextureSelection::start() {
    textureIndex = game::Progress::get(game::saved::truckTexture);
    apply();
}

void TruckTextureSelection::SetTexture(int index) {
    textureIndex = index;
    apply();
    game::Progress::set(game::saved::truckTexture, index);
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
