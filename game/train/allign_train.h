#pragma once
// On each vehicle of the player's train: copies the train's speed to the vehicle's path follower
// every frame, so locomotive and wagons move together along the route.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"

class Train;

class AllignTrain : public eng::Behaviour<AllignTrain> {
public:
    eng::Ref<Train> _mainTrain;   ///< the train whose speed this vehicle copies
    eng::ObjRef _followObect;     ///< optional: where this vehicle stands when the train initialises
    eng::Ref<eng::PathFollower> _spline; ///< the follower on this object, taken at creation

    void awake() override;
    void lateUpdate() override;

    /// Stores the train and puts the vehicle at its starting place.
    void SetYourPosition(Train* _train);
    /// Stores the train only.
    void SetParent(Train* _train);

    static void describe(eng::Ops<AllignTrain>& ops);
};
