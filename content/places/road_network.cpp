/*
 * Finds a way by road by turning the centre lines into a graph of points and running Dijkstra's
 * search over it. Each call to route builds the graph afresh from the current roads, so a road
 * added later counts at the next call and nothing is cached. Both ends snap to their nearest graph
 * points, and the back links left by the search are walked from goal to start and then reversed.
 */
#include "content/places/road_network.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace content::places {

namespace {

constexpr float kJoin = 4.0f; // points of two roads closer than this are one junction
constexpr float kStep = 6.0f; // spacing of the graph's points along a road

struct Graph {
    std::vector<glm::vec3> nodes;
    std::vector<std::vector<std::pair<int, float>>> edges;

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

} // namespace

Polyline RoadNetwork::route(glm::vec3 from, glm::vec3 to) const {
    Graph g;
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
    const int s = g.nearest(from), t = g.nearest(to);
    // nearest gives -1 only when the graph has no nodes.
    if (s < 0 || t < 0) return {};
    std::vector<float> dist(g.nodes.size(), std::numeric_limits<float>::max());
    std::vector<int> back(g.nodes.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[size_t(s)] = 0;
    open.push({0.0f, s});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        // A shorter way to n was found after this entry was queued, so the entry is stale.
        if (d > dist[size_t(n)]) continue;
        if (n == t) break;
        for (auto [m, w] : g.edges[size_t(n)])
            if (d + w < dist[size_t(m)]) {
                dist[size_t(m)] = d + w;
                back[size_t(m)] = n;
                open.push({d + w, m});
            }
    }
    if (s != t && back[size_t(t)] < 0) return {};
    Polyline out;
    // The start keeps -1 in back, which ends the walk.
    for (int n = t; n >= 0; n = back[size_t(n)]) out.push_back(g.nodes[size_t(n)]);
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace content::places
