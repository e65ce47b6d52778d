#pragma once
// The train's on-screen controls: the speed slider is the throttle ("Vertical", -1..1), the
// brake button holds "Jump" and a drag on the touch pad steers ("Horizontal").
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
};
