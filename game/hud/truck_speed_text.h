#pragma once
// The truck speed group's read-out: the driven truck's speed in km/h, "000" format.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace eng {
class VehicleController;
}

class TruckSpeedText : public eng::Behaviour<TruckSpeedText> {
public:
    eng::Ref<eng::Text> text;
    /// The truck to read; when empty, the first vehicle controller of the scene.
    eng::Ref<eng::VehicleController> vehicle;

    void update() override;
};
