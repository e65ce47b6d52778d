#pragma once
// The roads of a level as a graph, kept on the level's environment: the road pieces add their
// centre lines, and whoever needs a way from one place to another by road (the autopilot) asks
// for one. Lines meet where their points lie within a few units of each other.
#include "content/places/polyline.h"
#include "engine/core/component.h"

#include <memory>
#include <utility>

namespace content::places {

class RoadNetwork : public eng::Behaviour<RoadNetwork> {
public:
    RoadNetwork();
    RoadNetwork(const RoadNetwork& o);
    ~RoadNetwork() override;

    std::vector<Polyline> roads;

    /// The shortest way along the roads from the road point nearest `from` to the one nearest
    /// `to`, as a polyline; empty when there are no roads or the two are not connected.
    Polyline route(glm::vec3 from, glm::vec3 to) const;
    /// The same into `out`, which keeps its room: once the graph is built (at the first way
    /// asked for, or `prepare`), finding a way allocates nothing.
    void route(glm::vec3 from, glm::vec3 to, Polyline& out) const;
    /// Builds the graph of the roads now (it is built again if the roads change).
    void prepare() const;
    /// The level's roads are all laid as it is built: the graph is built with the scene, not in
    /// its first frame.
    void awake() override { prepare(); }

private:
    struct Graph;
    mutable std::unique_ptr<Graph> graph_;
};

} // namespace content::places
