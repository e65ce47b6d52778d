/*
 * Measures the waypoints once at start, then maps a distance to a point by finding the segment
 * that contains it. Queries read the stored copies, so waypoints moved later are not noticed. They
 * also store the search cursor and the latest indices, so even a query changes the object.
 */
#include "game/train/train_path.h"

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <algorithm>

void TrainPath::awake() { path_ = getComponent<eng::WaypointContainer>(); }

void TrainPath::start() {
    if (!path_) path_ = getComponent<eng::WaypointContainer>();
    CalculateDistance();
}

void TrainPath::CalculateDistance() {
    // The container lists only waypoints that exist, so a missing one is skipped rather than
    // measured at the origin.
    const eng::WaypointContainer* c = path_.get();
    const int n = c ? c->count() : 0;
    _points.assign(std::size_t(n), glm::vec3(0.0f));
    _distances.assign(std::size_t(n), 0.0f);
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) {
        _points[std::size_t(k)] = c->position(k);
        // Stored before adding: gaps of 10 and 5 give 0, 10, 15. The last pass adds the closing
        // segment to sum, but Length_ takes the last entry and leaves it out.
        _distances[std::size_t(k)] = sum;
        sum += glm::length(c->position((k + 1) % n) - c->position(k));
    }
    Length_ = n > 0 ? _distances.back() : 0.0f;
    _numPoints = n;
    pointStraightPath = 0;
}

glm::vec3 TrainPath::GetRoutePosition_NotLooped(float dist) {
    const int n = _numPoints;
    if (n == 0) return object() ? object()->transform.position() : glm::vec3(0.0f);
    const float d = std::clamp(dist, 0.0f, Length_);
    // The cursor normally only moves forward; a query behind its segment starts the search over,
    // so a vehicle further back (or a second reader) still gets its own point.
    int k = std::clamp(pointStraightPath, 0, n - 1);
    if (k > 0 && d < _distances[std::size_t(k - 1)]) k = 0;
    while (k < n - 1 && _distances[std::size_t(k)] < d) ++k;
    pointStraightPath = k;
    p1n = (k + n - 1) % n;
    p2n = k;
    // With distances 0, 10, 15 and d = 12, k is 2, p1n is 1 and i is 0.4.
    i = eng::math::inverseLerp(_distances[std::size_t(p1n)], _distances[std::size_t(k)], d);
    if (_smoothRoute) {
        // The outer points wrap round the ends: on the first segment p0n is the last waypoint.
        p3n = (k + 1) % n;
        p0n = (k + n - 2) % n;
        P0 = _points[std::size_t(p0n)];
        P1 = _points[std::size_t(p1n)];
        P2 = _points[std::size_t(p2n)];
        P3 = _points[std::size_t(p3n)];
        return CatmullRom(P0, P1, P2, P3, i);
    }
    return eng::math::lerp(_points[std::size_t(p1n)], _points[std::size_t(k)], i);
}

TrainPath::RoutePoint TrainPath::GetRoutePoint(float dist) {
    const glm::vec3 position = GetRoutePosition_NotLooped(dist);
    // At the route's end both queries clamp to the same point, which makes the direction zero.
    // Afterwards i and the indices describe this second point.
    const glm::vec3 ahead = GetRoutePosition_NotLooped(dist + 0.1f);
    const glm::vec3 d = ahead - position;
    const float len = glm::length(d);
    return RoutePoint(position, len > 1e-6f ? d / len : glm::vec3(0.0f));
}

glm::vec3 TrainPath::CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1, so the curve passes through the waypoints and its pieces
    // join.
    return 0.5f * (2.0f * p1 + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
