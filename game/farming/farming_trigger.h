#pragma once
// The working volume of a machine (on its implement or header). A crop patch that enters it in
// the state this machine works is advanced to its next look, shows a short dust effect for the
// machines that raise one, and moves the machine's fill mark by a fixed factor.
#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <vector>

namespace eng {
class ParticleEmitter;
}
class FarmingMachinery;
class Crop_Entity;

class FarmingTrigger : public eng::Behaviour<FarmingTrigger> {
public:
    eng::Ref<FarmingMachinery> _parent;
    /// True: the machine collects (blocked when full); false: it spends (blocked when empty).
    bool Adder = true;
    /// Signed step factor given to the machine's fill for each patch worked.
    float _changingFactor = 0.5f;
    /// Effect shown after a harvest, plough or clearing pass.
    eng::ObjRef particle;
    /// Seconds `particle` stays on.
    float DisableTime = 1.0f;
    float currentTime = 0.0f;
    eng::Ref<Crop_Entity> _crop;

    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

    void Fill_Storage();

    static void describe(eng::Ops<FarmingTrigger>& ops);

private:
    std::vector<eng::Ref<eng::ParticleEmitter>> spending_; // a spender's effects, which its tank feeds
};
