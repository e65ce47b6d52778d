#include "content/places/road_network.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>

namespace content::places {

namespace {

constexpr float kJoin = 4.0f; // points of two roads closer than this are one junction
constexpr float kStep = 6.0f; // spacing of the graph's points along a road

} // namespace

// The roads' points and links, with the search's own lists kept between searches.
struct RoadNetwork::Graph {
    std::vector<glm::vec3> nodes;
    std::vector<std::vector<std::pair<int, float>>> edges;
    std::size_t roadPoints = 0; ///< of the roads it was built from
    std::vector<float> dist;
    std::vector<int> back;
    std::vector<std::pair<float, int>> open; ///< a heap, nearest first

    // Returns the first node within kJoin, not the closest, so the order in which roads are added
    // can decide where a junction lands.
    int node(glm::vec3 p) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (glm::distance(nodes[i], p) < kJoin) return int(i);
        nodes.push_back(p);
        edges.emplace_back();
        return int(nodes.size() - 1);
    }
    void link(int a, int b) {
        // Neighbouring samples can merge into one node: a 7 unit segment is cut into two steps of
        // 3.5, and the midpoint falls into the node at its start.
        if (a == b) return;
        const float d = glm::distance(nodes[size_t(a)], nodes[size_t(b)]);
        edges[size_t(a)].push_back({b, d});
        edges[size_t(b)].push_back({a, d});
    }
    int nearest(glm::vec3 p) const {
        int best = -1;
        float bd = std::numeric_limits<float>::max();
        for (size_t i = 0; i < nodes.size(); ++i) {
            const glm::vec3 d = nodes[i] - p;
            // Height is ignored, and squared distances are enough for comparing.
            const float dd = d.x * d.x + d.z * d.z;
            if (dd < bd) {
                bd = dd;
                best = int(i);
            }
        }
        return best;
    }
};

namespace {

std::size_t pointCount(const std::vector<Polyline>& roads) {
    std::size_t n = 0;
    for (const Polyline& r : roads) n += r.size();
    return n;
}

} // namespace

RoadNetwork::RoadNetwork() = default;
RoadNetwork::RoadNetwork(const RoadNetwork& o) : Behaviour(o), roads(o.roads) {}
RoadNetwork::~RoadNetwork() = default;

void RoadNetwork::prepare() const {
    const std::size_t points = pointCount(roads);
    if (graph_ && graph_->roadPoints == points) return;
    graph_ = std::make_unique<Graph>();
    Graph& g = *graph_;
    g.roadPoints = points;
    // Points every few units along each road, so that a road ending on the side of another
    // joins it, and the way to a place starts at the road point beside it.
    for (const Polyline& r : roads) {
        int prev = -1;
        for (size_t i = 0; i < r.size(); ++i) {
            const int steps = i + 1 < r.size() ? std::max(1, int(std::ceil(glm::distance(r[i], r[i + 1]) / kStep))) : 1;
            for (int k = 0; k < steps; ++k) {
                const glm::vec3 p = i + 1 < r.size() ? r[i] + (r[i + 1] - r[i]) * (float(k) / float(steps)) : r[i];
                const int n = g.node(p);
                if (prev >= 0) g.link(prev, n);
                prev = n;
            }
        }
    }
    std::size_t links = 0;
    for (const auto& e : g.edges) links += e.size();
    g.dist.reserve(g.nodes.size());
    g.back.reserve(g.nodes.size());
    g.open.reserve(links + 1); // each link is pushed at most once per search
}

Polyline RoadNetwork::route(glm::vec3 from, glm::vec3 to) const {
    Polyline out;
    route(from, to, out);
    return out;
}

void RoadNetwork::route(glm::vec3 from, glm::vec3 to, Polyline& out) const {
    out.clear();
    prepare();
    Graph& g = *graph_;
    const int s = g.nearest(from), t = g.nearest(to);
    if (s < 0 || t < 0) return;
    g.dist.assign(g.nodes.size(), std::numeric_limits<float>::max());
    g.back.assign(g.nodes.size(), -1);
    auto& open = g.open;
    open.clear();
    const auto later = std::greater<>();
    g.dist[size_t(s)] = 0;
    open.push_back({0.0f, s});
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const auto [d, n] = open.back();
        open.pop_back();
        if (d > g.dist[size_t(n)]) continue;
        if (n == t) break;
        for (auto [m, w] : g.edges[size_t(n)])
            if (d + w < g.dist[size_t(m)]) {
                g.dist[size_t(m)] = d + w;
                g.back[size_t(m)] = n;
                open.push_back({d + w, m});
                std::push_heap(open.begin(), open.end(), later);
            }
    }
    if (s != t && g.back[size_t(t)] < 0) return;
    for (int n = t; n >= 0; n = g.back[size_t(n)]) out.push_back(g.nodes[size_t(n)]);
    std::reverse(out.begin(), out.end());
}

} // namespace content::places
