#pragma once
// The fill level (0 to 100) of a machine's tank or grain hopper. A change request sets a mark
// and a signed step factor; each frame in which the player drives the machine the level steps
// towards the mark, shown on the HUD fill slider and the machine's own slider.
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "engine/vehicles/vehicle_controller.h"

class FarmingMachinery;

class Fill_Percentage : public eng::Behaviour<Fill_Percentage> {
public:
    /// Current level, 0 to 100.
    float _fillPercentage = 0.0f;
    eng::Ref<eng::Slider> localSlider;
    /// Holds `localSlider`; shown or hidden as a whole.
    eng::Ref<eng::Canvas> sliderCanvas;
    eng::Ref<FarmingMachinery> _farmMachinery;
    eng::Ref<eng::VehicleController> _vehicle;
    /// Signed step factor of the last change request; each step moves the level by a tenth of it.
    float incrementStepMultiplier = 1.0f;
    /// The level the steps are heading for.
    float nextMark = 0.0f;

    bool IsComplete() const;
    bool IsEmpty() const;
    bool running() const { return running_; }

    void start() override;
    void update() override;

    void Update_Percentage(float fill);
    /// Sets the level, and the mark with it, so the level holds until the next request.
    void SetMainFill(float fill);
    void ToggleSlider(bool toggle);
    eng::Co UpdateFill();

    /// One fill step: what every frame does while the player drives a machine with storage.
    void step();

    static void describe(eng::Ops<Fill_Percentage>& ops);

private:
    bool canFill() const;
    void showLevel();
    bool running_ = false;
};
