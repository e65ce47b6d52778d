#pragma once
// Paints the chosen truck's texture onto the shared truck materials, in the menu and in play.
#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
class Texture;
} // namespace eng

class TruckTextureSelection : public eng::Behaviour<TruckTextureSelection> {
public:

    std::vector<std::shared_ptr<eng::Material>> materials; // shared: every user changes at once
    std::vector<std::shared_ptr<eng::Texture>> textures;   // one per truck index
    int textureIndex = 0;

    static void describe(eng::Ops<TruckTextureSelection>& ops) {
        ops.op<int>("SetTexture", &TruckTextureSelection::SetTexture);
    }

    void start() override;
    void SetTexture(int index);

private:
    void apply();
};
