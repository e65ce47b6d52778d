#pragma once
// The roads of a level as a graph, kept on the level's environment: the road pieces add their
// centre lines, and whoever needs a way from one place to another by road (the autopilot) asks
// for one. Lines meet where their points lie within a few units of each other.
#include "content/places/polyline.h"
#include "engine/core/component.h"

namespace content::places {

class RoadNetwork : public eng::Behaviour<RoadNetwork> {
public:
    std::vector<Polyline> roads;

    /// The shortest way along the roads from the road point nearest `from` to the one nearest
    /// `to`, as a polyline; empty when there are no roads or the two are not connected.
    Polyline route(glm::vec3 from, glm::vec3 to) const;
};

} // namespace content::places
