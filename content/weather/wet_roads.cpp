/*
 * Picks road surfaces under a root by object name and appends each renderer, with a darkened clone
 * of its material, to two parallel lists on the weather object.
 */
#include "content/weather/wet_roads.h"

#include "engine/render/mesh_renderer.h"
#include "game/util/weather_change.h"

#include <map>

namespace content {

void listWetRoads(WeatherChange& weather, eng::Object* root) {
    if (!root) return;
    // One wet material per dry one, so roads that shared a material still share one.
    std::map<const eng::Material*, std::shared_ptr<eng::Material>> wet;
    for (eng::MeshRenderer* r : root->getComponentsInChildren<eng::MeshRenderer>(true)) {
        const std::string& name = r->object()->name;
        if ((name != "RoadPiece" && name != "Asphalt") || !r->material) continue;
        auto& w = wet[r->material.get()];
        if (!w) {
            w = r->material->clone();
            w->name = r->material->name + "Wet";
            w->color = w->color * eng::Color(0.62f, 0.66f, 0.74f);
        }
        // Both lists are matched by index, so these two pushes must stay together.
        weather._renderers.push_back(eng::Ref<eng::MeshRenderer>(r));
        weather._materials.push_back(w);
    }
}

} // namespace content
