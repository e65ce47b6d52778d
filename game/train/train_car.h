#pragma once
// A wagon of the self-driving train: whenever the vehicle ahead reports a move, it snaps to its
// coupling point on that vehicle, turns smoothly toward where the route goes, and reports in turn
// so the wagon behind follows within the same frame.
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/object.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class TrainEngine;

class TrainCar : public eng::Behaviour<TrainCar> {
public:
    eng::ObjRef followObject;          ///< coupling point on the vehicle ahead (a child of it)
    float rotationDamping = 3.0f;      ///< turning rate factor, per second
    eng::SceneEvent PositionUpdated;   ///< raised after this wagon has moved
    eng::Ref<TrainEngine> _trainEngine; ///< the leader, when the vehicle ahead is the engine
    eng::Ref<TrainCar> _trainCar;       ///< the leader, when the vehicle ahead is a wagon
    std::vector<eng::ObjRef> _path;    ///< the route's waypoints, from the leader
    int _currentIndex = 0;             ///< waypoint this wagon heads for
    float pointToPointThreshold = 2.0f;
    glm::vec3 targetPosition{0.0f};

    TrainCar() = default;
    /// A copy subscribes to its own leader.
    TrainCar(const TrainCar& o);

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void Reset();
    /// The handler on the leader's `PositionUpdated`.
    void UpdatePositionFunction();

    static void describe(eng::Ops<TrainCar>& ops);

private:
    eng::SceneEvent* leaderEvent() const;
    void subscribe();
    void unsubscribe();

    eng::Ref<eng::Component> subscribedTo_; ///< the leader whose event holds our handler
    uint32_t token_ = 0;
};
