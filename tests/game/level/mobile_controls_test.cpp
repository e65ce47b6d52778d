// The train's speed lever drives the throttle when the finger moves it, and shows the throttle
// that drives the train when keys or a gamepad do, going back to where the finger left it.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"
#include "game/level/mobile_controls_ui.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeedLever, FollowsKeysAndPadAndKeepsTheFingersSetting) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    eng::Input::reset();
    eng::Object* panel = eng::createObject("TrainControls");
    eng::Object* lever = eng::createObject("SpeedSlider", panel);
    auto* slider = lever->addComponent<eng::Slider>();
    slider->minValue = -1.0f;
    slider->maxValue = 1.0f;
    panel->addComponent<MobileControlsUI>()->speedSlider = lever;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    };
    frames(1);

    eng::Input::setAxisOverride("Vertical", 1.0f); // a key held, as scripts and the autopilot hold it
    frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    eng::Input::clearAxisOverride("Vertical");
    frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f); // it never latched the key's value
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Vertical"), 0.0f);

    slider->setValue(0.5f); // the finger
    frames(2);
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Vertical"), 0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    eng::Input::setAxisOverride("Vertical", -1.0f);
    frames(2);
    EXPECT_FLOAT_EQ(slider->value(), -1.0f);
    eng::Input::clearAxisOverride("Vertical");
    frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(eng::Input::getAxis("Vertical"), 0.5f);
    eng::Input::reset();
}

} // namespace
