#pragma once
// The level's roads as the autopilot sees them: every road centre line of the running level
// joined into one network where lines meet or cross, and the shortest way along it between two
// places. Flat: heights are ignored.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace eng {
class Scene;
}

namespace app {

class RoadMap {
public:
    /// Lines closer than this (metres) are joined: a road that ends on another one meets it.
    static constexpr float kJoin = 3.0f;

    /// Builds the network from polylines (x, z), each given by its points in order.
    void build(const std::vector<std::vector<glm::vec2>>& lines);
    /// Builds it from every active road line of the scene: an object tagged "Road" that holds a
    /// waypoint container (laid by road pieces and by routes marked "road" in a level file).
    void read(eng::Scene& scene);

    bool empty() const { return nodes_.empty(); }
    size_t nodeCount() const { return nodes_.size(); }

    /// The way from `from` to `to`: onto the nearest road, along the roads, off at the road
    /// nearest `to`, then to `to`. A straight line when there are no roads. `out` is replaced.
    void plan(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& out) const;

private:
    struct Edge {
        int a, b;
        float length;
    };
    struct Nearest {
        int edge = -1;
        float t = 0.0f;
        glm::vec2 point{0.0f};
        float distance = 1e30f;
    };
    Nearest nearest(glm::vec2 p) const;
    int addNode(glm::vec2 p);

    std::vector<glm::vec2> nodes_;
    std::vector<Edge> edges_;
    std::vector<std::vector<int>> adjacent_; // edge indices per node
};

} // namespace app
