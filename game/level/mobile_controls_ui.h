#pragma once
// The train's on-screen controls: the speed slider is the throttle ("Vertical", -1..1), the
// brake button holds "Jump" and a drag on the touch pad steers ("Horizontal"). While the finger
// is off it, the lever shows the throttle that drives the train, keys and gamepad included, and
// goes back to where the finger left it when they let go.
#include "engine/core/object.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <vector>

struct IconImages {
    std::string _name;
    std::shared_ptr<eng::Sprite> _sprite;
};

class MobileControlsUI : public eng::Behaviour<MobileControlsUI> {
public:
    eng::ObjRef touchPad;
    eng::ObjRef speedSlider;
    eng::ObjRef Brake;
    std::vector<IconImages> attacksIcons; ///< read by nothing
    float touchPadReach = 120.0f;         ///< pixels of drag for a full turn of the wheel

    void update() override;
    void onDisable() override;

    /// Hides the touch pad and the speed slider (the brake stays).
    void DisableAllControls();

    static void describe(eng::Ops<MobileControlsUI>& ops);

private:
    bool padHeld_ = false;
    float padStartX_ = 0.0f;
    float lever_ = 0.0f; // where the finger left the lever
    float shown_ = 0.0f; // what the lever was last set to show
};
