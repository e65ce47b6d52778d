#include "content/places/landscape.h"

#include "content/places/road.h"
#include "content/places/road_network.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"

namespace content::places {

void Landscape::awake() {
    if (built_) return;
    built_ = true;
    eng::Object* root = level ? level.get() : object()->parent();
    if (!root) root = object();
    TerrainSpec s = spec;
    s.flats.clear();
    for (auto* net : root->getComponentsInChildren<RoadNetwork>(true))
        for (const Polyline& r : net->roads) s.flats.push_back({r, 9.0f});
    for (auto* route : root->getComponentsInChildren<eng::WaypointContainer>(true)) {
        Polyline line;
        for (eng::Object* wp : route->object()->children()) line.push_back(wp->transform.position());
        if (line.size() < 2) continue;
        if (route->loop) line.push_back(line.front());
        s.flats.push_back({line, 12.0f});
        buildRails(object(), line);
    }
    for (auto* f : root->getComponentsInChildren<Footprint>(true))
        s.flats.push_back({{f->object()->transform.position()}, f->radius});
    buildTerrain(object(), s);
}

} // namespace content::places
