#pragma once
// The self-driving locomotive: chases the waypoints of a route in a loop at a fixed speed and,
// after every frame's updates, tells the first wagon of its chain that it has moved.
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/object.h"

class TrainPath;

class TrainEngine : public eng::Behaviour<TrainEngine> {
public:
    /// Raised after all frame updates; the first wagon listens.
    eng::SceneEvent PositionUpdated;
    float speed = 3.0f;            ///< route units per second
    float rotationDamping = 3.0f;  ///< turning rate factor, per second
    eng::Ref<TrainPath> circuit;   ///< the route whose waypoints are chased
    float pointToPointThreshold = 4.0f; ///< within this distance the next waypoint becomes the target
    eng::ObjRef target;            ///< marker on the waypoint being chased; made when missing
    int progressNum = 0;           ///< index of the waypoint being chased

    TrainEngine() = default;
    /// A copy starts with no listeners: its wagons subscribe themselves.
    TrainEngine(const TrainEngine& o)
        : Behaviour(o), speed(o.speed), rotationDamping(o.rotationDamping), circuit(o.circuit),
          pointToPointThreshold(o.pointToPointThreshold), target(o.target), progressNum(o.progressNum) {}

    void start() override;
    void update() override;
    void lateUpdate() override;

    /// Puts the engine on waypoint 0; keeps chasing the waypoint it chased before.
    void Reset();

    static void describe(eng::Ops<TrainEngine>& ops);
};
