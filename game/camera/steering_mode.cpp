#include "game/camera/steering_mode.h"

#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "game/state/progress.h"

void SteeringMode::onEnable() {
    eng::Input::setTiltSteering(game::Progress::get(game::saved::controlUsed) == 1);
}

// Leaving the level hands the axis back to keys and sticks alone.
void SteeringMode::onDisable() { eng::Input::setTiltSteering(false); }

std::string TiltDeviceText::describeDevice() {
#ifdef __EMSCRIPTEN__
    // In a browser the sensor is the phone's or tablet's own (DeviceOrientation).
    return eng::Input::hasTiltSensor() ? "Tilt steers as you tilt your device"
                                       : "Tilt steers with the mouse or a finger: move it left or right across the screen";
#else
    return eng::Input::hasTiltSensor() ? "Tilt steers with your gamepad's motion sensor"
                                       : "Tilt steers with the mouse: move it left or right across the window";
#endif
}

void TiltDeviceText::onEnable() {
    sensor_ = eng::Input::hasTiltSensor();
    if (eng::Text* t = text.get()) t->text = describeDevice();
}

// A pad plugged in while the screen is open changes the answer.
void TiltDeviceText::update() {
    if (eng::Input::hasTiltSensor() != sensor_) onEnable();
}
