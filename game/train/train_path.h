#pragma once
// A measured rail route: sits beside a waypoint container, copies its waypoint positions when
// the scene starts and answers where the point at a distance along the route lies and which way
// the route runs there, on straight segments or on a Catmull-Rom curve through the waypoints.
#include "engine/core/component.h"
#include "engine/paths/waypoints.h"

#include <glm/vec3.hpp>

#include <vector>

class TrainPath : public eng::Behaviour<TrainPath> {
public:
    struct RoutePoint {
        glm::vec3 position{0.0f};
        glm::vec3 direction{0.0f}; ///< unit length, or zero where the route ends
        RoutePoint(glm::vec3 position, glm::vec3 direction) : position(position), direction(direction) {}
    };

    /// Total length, route units: the distance at the last waypoint (no closing segment).
    float Length() const { return Length_; }
    /// Positions on a Catmull-Rom curve (true) or on straight segments (false). Scene data.
    bool _smoothRoute = false;

    // The latest position query: interpolation parameter and the waypoint indices it used
    // (p1n..p2n the segment, p0n and p3n the outer control points when smoothing).
    float i = 0.0f;
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    int _numPoints = 0;
    std::vector<glm::vec3> _points;  ///< waypoint positions captured at scene start
    std::vector<float> _distances;   ///< entry k: distance along the route to waypoint k
    int pointStraightPath = 0;       ///< search cursor: segment end reached by the latest query
    glm::vec3 P0{0.0f}, P1{0.0f}, P2{0.0f}, P3{0.0f};

    /// The waypoint container on this object.
    eng::WaypointContainer* path() const { return path_.get(); }

    void awake() override;
    void start() override;

    /// Position at `dist` and the direction of travel there.
    RoutePoint GetRoutePoint(float dist);
    /// Position at `dist`, clamped to the route (no wrap past the last waypoint).
    glm::vec3 GetRoutePosition_NotLooped(float dist);

    static glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);

private:
    void CalculateDistance();

    float Length_ = 0.0f;
    eng::Ref<eng::WaypointContainer> path_;
};
