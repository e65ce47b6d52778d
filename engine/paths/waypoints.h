#pragma once
// Waypoint routes: a container holds an ordered list of waypoint scene objects; a path follower
// moves its object along a container's route at a speed in route units per second.
//
// Followers move after every component's frame update (so a speed set during the update is
// used by all of them in the same frame), by the scaled frame time: followers of one train
// given the same speed every frame keep their gaps along the route exactly.
#include "engine/core/engine.h"
#include "engine/core/object.h"

#include <vector>

namespace eng {

class WaypointContainer : public Behaviour<WaypointContainer> {
public:
    /// The waypoints in route order. When empty, the container's children are used, in order.
    std::vector<ObjRef> waypoints;
    /// A closed route: after the last waypoint it runs on to the first.
    bool loop = false;

    WaypointContainer() = default;
    /// A copy measures its own (remapped) waypoints afresh.
    WaypointContainer(const WaypointContainer& o) : Behaviour(o), waypoints(o.waypoints), loop(o.loop) {}

    int count() const;
    /// Waypoint i (missing or destroyed ones are skipped), or null.
    Object* waypoint(int i) const;
    glm::vec3 position(int i) const;
    /// Length in route units: the sum of the straight segments (plus the closing one when looped).
    float length() const;
    /// Point and travel direction at distance `d` along the route (clamped, or wrapped when looped).
    glm::vec3 pointAt(float d) const;
    glm::vec3 directionAt(float d) const;
    /// Distance along the route of waypoint i.
    float distanceOf(int i) const;

    /// Re-reads waypoint positions (done by the path system each frame; cheap when nothing moved).
    void refresh() const;

private:
    friend class PathFollower;
    mutable std::vector<glm::vec3> points_;
    mutable std::vector<float> cumulative_;  // distance at each point; back() = length (closing segment included)
    mutable std::vector<Object*> objs_;
    mutable std::vector<std::uint64_t> versions_;
    mutable std::uint64_t refreshedFrame_ = ~0ull;
    int segmentAt(float d) const;
};

class PathFollower : public Behaviour<PathFollower> {
public:
    Ref<WaypointContainer> route;
    float speed = 5.0f;            ///< route units per second; 0 stands still, negative runs backwards
    bool selfStart = true;         ///< start moving by itself when the scene starts
    bool moveOntoRoute = false;    ///< first travel straight from where the object stands to waypoint 0
    bool orientAlongRoute = true;  ///< face the direction of travel
    /// Distance between the follower's front and rear axle, route units: the heading is taken
    /// from the route points that far apart, so a long vehicle turns smoothly through corners.
    float wheelbase = 0.0f;
    /// Height of the object above the route line.
    float heightOffset = 0.0f;

    PathFollower() = default;
    /// A copy takes the settings, not the progress: it starts its own run.
    PathFollower(const PathFollower& o)
        : Behaviour(o), route(o.route), speed(o.speed), selfStart(o.selfStart), moveOntoRoute(o.moveOntoRoute),
          orientAlongRoute(o.orientAlongRoute), wheelbase(o.wheelbase), heightOffset(o.heightOffset) {}

    /// Assigns a route; with `start` the follower starts moving at once, otherwise it waits for
    /// `startMoving()`. The run starts from the route's beginning either way.
    void setRoute(WaypointContainer* r, bool start = true);
    /// Starts (or resumes) moving along the route; after the end of an open route it starts over.
    void startMoving();
    void stopMoving();
    void setSpeed(float unitsPerSecond) { speed = unitsPerSecond; }

    bool moving() const { return moving_; }
    /// The end of an open route was reached.
    bool finished() const { return finished_; }
    /// Still on the straight leg toward waypoint 0.
    bool onApproach() const { return started_ && s_ < 0.0f; }
    /// Distance along the route (negative on the approach leg).
    float distance() const { return s_; }
    /// The waypoint the follower heads for, or -1 before the run starts.
    int nextWaypoint() const;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    /// One movement step of `dt` seconds (the path system calls it).
    void advance(float dt);

    static void describe(Ops<PathFollower>& ops);

private:
    void begin();
    void place();
    glm::vec3 pathPoint(float s) const;

    float s_ = 0.0f;
    float leg_ = 0.0f;
    glm::vec3 legStart_{0.0f};
    bool started_ = false;
    bool moving_ = false;
    bool finished_ = false;
    bool placed_ = false;
    float placedS_ = 0.0f;
};

/// Moves every enabled path follower once per frame, after the frame updates.
class PathSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Paths;
    void afterUpdate() override;
    void sceneUnloading(Scene&) override { followers_.clear(); }
    void add(PathFollower* f);
    void remove(PathFollower* f);

private:
    std::vector<Ref<PathFollower>> followers_;
};

} // namespace eng
