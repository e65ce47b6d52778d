#include "content/places/landscape.h"

#include "content/places/railside.h"
#include "content/places/road.h"
#include "content/places/road_network.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "engine/render/static_batch.h"

namespace content::places {

void Landscape::awake() {
    if (built_) return;
    built_ = true;
    eng::Object* root = level ? level.get() : object()->parent();
    if (!root) root = object();
    TerrainShape s = shape;
    s.flats.clear();
    // The ground is built about this object, so everything it keeps flat is measured from here.
    const glm::vec3 centre = object()->transform.position();
    auto local = [&](Polyline line) {
        for (auto& p : line) p -= centre;
        return line;
    };
    std::vector<Polyline> roads;
    std::vector<eng::Object*> unmoving; // merged once built
    for (auto* net : root->getComponentsInChildren<RoadNetwork>(true))
        for (const Polyline& r : net->roads) {
            roads.push_back(local(r));
            s.flats.push_back({roads.back(), 9.0f});
        }
    for (auto* route : root->getComponentsInChildren<eng::WaypointContainer>(true)) {
        Polyline line;
        for (eng::Object* wp : route->object()->children()) line.push_back(wp->transform.position());
        if (line.size() < 2) continue;
        if (route->loop) line.push_back(line.front());
        s.flats.push_back({local(line), 12.0f});
        unmoving.push_back(buildRails(object(), local(line)));
        buildRailside(object(), local(line), roads);
    }
    for (auto* f : root->getComponentsInChildren<FlatStrip>(true)) s.flats.push_back({local(f->line), f->halfWidth});
    for (auto* f : root->getComponentsInChildren<Footprint>(true))
        s.flats.push_back({{f->object()->transform.position() - centre}, f->radius});
    unmoving.push_back(buildTerrain(object(), s));
    // The ground, its woods and the rails stay as they are built (the level crossings' arms
    // beside them move): merged, they draw in a few draws instead of hundreds.
    eng::combineStatic(unmoving, kCombinedRegion);
}

} // namespace content::places
