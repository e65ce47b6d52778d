/*
 * Joins road polylines into a graph and finds the shortest way through it. read() collects the
 * lines from the scene and hands them to build(), which splits them where they meet; plan() then
 * enters and leaves the graph at the points nearest() finds and runs Dijkstra in between. Edges
 * hold node indices and the adjacency lists hold edge indices, so the three vectors are only valid
 * together and are rebuilt as one.
 */
#include "app/road_map.h"

#include "engine/core/scene.h"
#include "engine/paths/waypoints.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// `s` and `t` are the positions along the first and second segment, 0 at the start and 1 at the
// end.
struct Closest {
    float s, t, distance;
};

// Closest points of segments p1-q1 and p2-q2 (parameters s, t in [0, 1]).
Closest closestOfSegments(glm::vec2 p1, glm::vec2 q1, glm::vec2 p2, glm::vec2 q2) {
    const glm::vec2 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    // `a` and `e` are squared lengths. A segment with one near zero is handled as a point, which
    // avoids dividing by it; nearest() relies on this.
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-9f;
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) {
        s = t = 0.0f;
    } else if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Parallel segments make `denom` vanish. Any position may then do, so s starts at 0
            // and t follows from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls off the second segment, it is moved to that end and s is worked out
            // again for it. With (0,0)-(10,0) and (4,3)-(4,8), s is 0.4 and t is -0.6; t becomes
            // 0, s stays 40/100 = 0.4, and the distance is 3, just close enough to join.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return {s, t, glm::length((p1 + d1 * s) - (p2 + d2 * t))};
}

} // namespace

// Grows both vectors together, so every node index is valid in adjacent_ as well.
int RoadMap::addNode(glm::vec2 p) {
    nodes_.push_back(p);
    adjacent_.emplace_back();
    return int(nodes_.size()) - 1;
}

void RoadMap::build(const std::vector<std::vector<glm::vec2>>& lines) {
    nodes_.clear();
    edges_.clear();
    adjacent_.clear();

    struct Seg {
        int line;
        glm::vec2 a, b;
        std::vector<std::pair<float, int>> cuts; // (parameter, junction end)
    };
    std::vector<Seg> segs;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 1; j < lines[i].size(); ++j) segs.push_back({int(i), lines[i][j - 1], lines[i][j], {}});

    // Junctions: wherever two lines come within kJoin of each other, both get a node there and
    // a short edge joins the two nodes.
    std::vector<int> junctionNode; // two entries per junction
    for (size_t i = 0; i < segs.size(); ++i)
        for (size_t j = i + 1; j < segs.size(); ++j) {
            // Neighbouring segments of one line touch anyway, and the walk below links them
            // through a shared node.
            if (segs[i].line == segs[j].line) continue;
            const Closest c = closestOfSegments(segs[i].a, segs[i].b, segs[j].a, segs[j].b);
            if (c.distance > kJoin) continue;
            // Junction k owns slots 2k and 2k + 1, one for each line. They stay -1 until the walk
            // below knows the nodes.
            const int id = int(junctionNode.size());
            junctionNode.push_back(-1);
            junctionNode.push_back(-1);
            segs[i].cuts.push_back({c.s, id});
            segs[j].cuts.push_back({c.t, id + 1});
        }

    // Edges have no direction: each is listed at both of its ends.
    auto connect = [&](int a, int b) {
        if (a == b) return;
        edges_.push_back({a, b, glm::length(nodes_[size_t(a)] - nodes_[size_t(b)])});
        adjacent_[size_t(a)].push_back(int(edges_.size()) - 1);
        adjacent_[size_t(b)].push_back(int(edges_.size()) - 1);
    };
    int last = -1, lastLine = -1;
    for (Seg& s : segs) {
        // Only a new line gets a start node; later segments go on from the previous end, so a bend
        // is a single node. This needs the segments of a line to be stored in a row, as they are
        // above.
        if (s.line != lastLine) last = addNode(s.a);
        lastLine = s.line;
        // Cuts were added in the order the pairs were found; linking nodes along the segment needs
        // them by position.
        std::sort(s.cuts.begin(), s.cuts.end());
        const float len = glm::length(s.b - s.a);
        const int start = last;
        int end = -1;
        for (const auto& [t, id] : s.cuts) {
            // A junction at either end of the segment uses that end's node.
            int node;
            // The margin is 0.05 m along the segment. With a length of 10, t = 0.004 uses the
            // start, 0.5 adds a node in the middle and 0.996 uses the end.
            if (t * len < 0.05f) node = start;
            else if ((1.0f - t) * len < 0.05f) node = end >= 0 ? end : (end = addNode(s.b));
            else {
                node = addNode(s.a + (s.b - s.a) * t);
                connect(last, node);
                last = node;
            }
            junctionNode[size_t(id)] = node;
        }
        // A cut near the end may have created this node already; making another would cut that
        // junction off from the road.
        if (end < 0) end = addNode(s.b);
        connect(last, end);
        last = end;
    }
    // Has to wait until all segments are walked, since the two nodes of a junction belong to
    // different lines.
    for (size_t id = 0; id + 1 < junctionNode.size(); id += 2) connect(junctionNode[id], junctionNode[id + 1]);
}

void RoadMap::read(eng::Scene& scene) {
    std::vector<std::vector<glm::vec2>> lines;
    for (eng::Object* o : scene.findAllWithTag("Road")) {
        const auto* c = o->getComponent<eng::WaypointContainer>();
        if (!c) continue;
        std::vector<glm::vec2> line;
        for (int i = 0; i < c->count(); ++i) {
            const glm::vec3 p = c->position(i);
            line.push_back({p.x, p.z});
        }
        if (c->loop && !line.empty()) line.push_back(line.front());
        if (line.size() >= 2) lines.push_back(std::move(line));
    }
    build(lines);
}

RoadMap::Nearest RoadMap::nearest(glm::vec2 p) const {
    Nearest best;
    for (size_t i = 0; i < edges_.size(); ++i) {
        // Passing `p` twice makes a segment of no length, so this measures from a point to an
        // edge. With no edges the result keeps edge -1.
        const Closest c = closestOfSegments(p, p, nodes_[size_t(edges_[i].a)], nodes_[size_t(edges_[i].b)]);
        if (c.distance < best.distance) {
            best.edge = int(i);
            best.t = c.t;
            best.distance = c.distance;
            best.point = glm::mix(nodes_[size_t(edges_[i].a)], nodes_[size_t(edges_[i].b)], c.t);
        }
    }
    return best;
}

void RoadMap::plan(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& out) const {
    out.clear();
    auto push = [&](glm::vec2 p) {
        // Points within 0.5 m of the last one are dropped, `to` included, so the path may end that
        // far short of it.
        if (out.empty() || glm::length(out.back() - p) > 0.5f) out.push_back(p);
    };
    push(from);
    const Nearest s = nearest(from), g = nearest(to);
    if (s.edge < 0 || g.edge < 0) {
        push(to);
        return;
    }
    push(s.point);
    // With both places on the same edge, the straight piece between the two points is already the
    // way.
    if (s.edge != g.edge) {
        // Dijkstra over a few hundred nodes at most: plain arrays, no queue needed.
        const size_t n = nodes_.size();
        std::vector<float> dist(n, 1e30f);
        std::vector<int> prev(n, -1);
        std::vector<char> done(n, 0);
        const Edge& se = edges_[size_t(s.edge)];
        // The search starts from both ends of the entry edge, each at its distance from the entry
        // point: for a length of 10 and t = 0.3, that is 3 and 7.
        dist[size_t(se.a)] = s.t * se.length;
        dist[size_t(se.b)] = std::min(dist[size_t(se.b)], (1.0f - s.t) * se.length);
        for (;;) {
            int u = -1;
            for (size_t i = 0; i < n; ++i)
                if (!done[i] && dist[i] < 1e29f && (u < 0 || dist[i] < dist[size_t(u)])) u = int(i);
            // Nodes out of reach keep 1e30 and are never picked, so the loop also ends when the
            // network is in separate parts.
            if (u < 0) break;
            done[size_t(u)] = 1;
            for (int ei : adjacent_[size_t(u)]) {
                const Edge& e = edges_[size_t(ei)];
                const int v = e.a == u ? e.b : e.a;
                if (dist[size_t(u)] + e.length < dist[size_t(v)]) {
                    dist[size_t(v)] = dist[size_t(u)] + e.length;
                    prev[size_t(v)] = u;
                }
            }
        }
        const Edge& ge = edges_[size_t(g.edge)];
        // Either end of the goal edge may be the better way in, so the rest of the way along that
        // edge is counted too.
        const float viaA = dist[size_t(ge.a)] + g.t * ge.length;
        const float viaB = dist[size_t(ge.b)] + (1.0f - g.t) * ge.length;
        int at = viaA <= viaB ? ge.a : ge.b;
        // If the goal cannot be reached along roads, no nodes are added and the path goes straight
        // between the two road points.
        if (dist[size_t(at)] < 1e29f) {
            std::vector<int> chain;
            // prev is -1 at the node where the search began, which ends the chain. It runs from
            // goal to start and is therefore read backwards.
            for (; at >= 0; at = prev[size_t(at)]) chain.push_back(at);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) push(nodes_[size_t(*it)]);
        }
    }
    push(g.point);
    push(to);
}

} // namespace app
