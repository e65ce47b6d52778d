// Tilt steering: "Horizontal" follows a motion sensor, or the pointer across the screen, while
// no key or stick steers; the saved mode turns it on in a level and leaving turns it off.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/storage/settings.h"
#include "game/camera/steering_mode.h"
#include "game/menu/ui_handler.h"

#include <gtest/gtest.h>

namespace {

using eng::Input;

// Tilt, key and screen state is static and outlives the engine member, so input and tilt are
// cleared before and after each test; settings live in memory in between.
struct TiltWorld : ::testing::Test {
    eng::Engine engine;
    void SetUp() override {
        eng::Settings::openInMemory();
        Input::reset();
        Input::clearTiltSensor();
        eng::Screen::setSize(1280, 720);
    }
    void TearDown() override {
        Input::setTiltSteering(false);
        Input::clearTiltSensor();
        Input::reset();
        eng::Settings::close();
    }
    // Advances the input state alone by 1/60 s; no engine frame runs, so no component can alter
    // the result.
    float horizontalAfterAFrame() {
        Input::beginFrame(1.0f / 60);
        return Input::getAxis("Horizontal");
    }
};

TEST_F(TiltWorld, HorizontalFollowsThePointerThenTheSensorAndKeysWin) {
    struct Case {
        const char* name;
        bool tilt;
        bool sensor;
        float sensorValue;
        // Maps across the 1280 wide screen to -1..1: 320 gives 2 * 320 / 1280 - 1 = -0.5.
        float pointerX;
        bool keyRight;
        float want;
    };
    const Case cases[] = {
        {"drag mode ignores the pointer", false, false, 0, 1280, false, 0.0f},
        {"pointer at the right edge", true, false, 0, 1280, false, 1.0f},
        {"pointer a quarter in from the left", true, false, 0, 320, false, -0.5f},
        {"pointer in the middle", true, false, 0, 640, false, 0.0f},
        {"sensor wins over the pointer", true, true, -0.25f, 1280, false, -0.25f},
        {"a sensor past full tilt is clamped", true, true, 3.0f, 0, false, 1.0f},
        {"a key steers by hand", true, true, -1.0f, 0, true, 1.0f},
    };
    for (const Case& c : cases) {
        Input::reset();
        Input::setTiltSteering(c.tilt);
        // The sensor is set or cleared for each row, so a reading from the row before cannot win
        // over the pointer.
        if (c.sensor) Input::setTiltSensor(c.sensorValue);
        else Input::clearTiltSensor();
        Input::setPointerPosition({c.pointerX, 300});
        Input::setKeyState(eng::Key::D, c.keyRight);
        // A held key eases in; give it time to reach full.
        float h = 0;
        for (int i = 0; i < 30; ++i) h = horizontalAfterAFrame();
        EXPECT_NEAR(h, c.want, 1e-4f) << c.name;
        // The raw axis also carries the analogue tilt value, -0.25 for instance, rather than just
        // -1, 0 or 1.
        EXPECT_NEAR(Input::getAxisRaw("Horizontal"), c.want, 1e-4f) << c.name;
        Input::setKeyState(eng::Key::D, false);
    }
}

TEST_F(TiltWorld, TheSavedModeTurnsTiltOnInALevelAndLeavingTurnsItOff) {
    for (int mode : {0, 1}) {
        // Mode 1 is tilt and mode 0 leaves it off; the value is stored before SteeringMode gets
        // its first frame.
        eng::Settings::setInt(UI_Handler::controlUsed, mode);
        engine.sceneManager().registerScene("Level", 0, nullptr);
        engine.loadSceneNow("Level");
        eng::Object* o = eng::createObject("Steering");
        o->addComponent<SteeringMode>();
        engine.frame(1.0 / 60);
        EXPECT_EQ(Input::tiltSteering(), mode == 1) << mode;
        // No frame runs after this, so deactivating the object has to switch tilt off at once.
        o->setActive(false);
        EXPECT_FALSE(Input::tiltSteering()) << mode;
    }
}

TEST_F(TiltWorld, TheSettingsLineNamesTheDeviceThatTilts) {
    EXPECT_NE(TiltDeviceText::describeDevice().find("mouse"), std::string::npos);
    // A reading of 0 still counts as a sensor being present; the text depends on that, not on the
    // tilt amount.
    Input::setTiltSensor(0);
    EXPECT_NE(TiltDeviceText::describeDevice().find("gamepad"), std::string::npos);
}

} // namespace
