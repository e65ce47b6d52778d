#pragma once
// The farm yard's machines: a tractor that carries the six implements, a combine harvester, the
// detached implements lying in the yard, and the 3D gauges that show a slider's value.
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "game/farming/machine_type.h"

class FarmingMachinery;
class FarmingMachineryPart;

namespace content::farm {

/// Shows the value of the Slider on its object as a bar that grows along x (a 3D fill gauge).
class SliderGauge : public eng::Behaviour<SliderGauge> {
public:
    eng::ObjRef bar;   ///< scaled along x from its left end
    float width = 1.0f;
    void lateUpdate() override;
};

/// A gauge object carrying a Slider of 0..100 at `value`, under `parent` at `localPos`.
eng::Slider* buildGauge(eng::Object* parent, glm::vec3 localPos, float value, eng::Color color);

/// A tractor (tag "Tractor") at `position` facing `yaw`, nothing mounted, driven when `driven`.
FarmingMachinery* buildTractor(eng::Scene& scene, glm::vec3 position, float yaw, bool driven);
/// A combine harvester (tag "CombineHarvestor") of `type`, its tank at `level`.
FarmingMachinery* buildHarvester(eng::Scene& scene, MachineType type, glm::vec3 position, float yaw, float level);
/// A detached implement of `type` lying at `position`, its tank at `level`.
FarmingMachineryPart* buildImplement(eng::Scene& scene, MachineType type, glm::vec3 position, float yaw, float level);

} // namespace content::farm
