#pragma once
// A zone to clear: when a collider tagged "ConstructionVehicle" drives in, the listed pieces
// (held kinematic until then) are handed to physics, and the objective completes once every
// listed piece has left the zone. Each piece counts once, and only after the vehicle came.
#include "game/level/detect_trigger.h"

class DetectTrashTrigger : public eng::Behaviour<DetectTrashTrigger, DetectTrigger> {
public:
    std::vector<eng::ObjRef> trash; ///< the pieces, each with a rigid body
    int count = 0;                  ///< pieces still to leave the zone

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    int listedPiece(const eng::Object* o) const;
    std::vector<bool> _gone; // per entry of `trash`: has left the zone since the vehicle came
    bool _released = false;  // the vehicle has come and the pieces are loose
};
