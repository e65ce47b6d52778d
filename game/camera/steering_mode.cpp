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
    return eng::Input::hasTiltSensor() ? "Tilt steers with your gamepad's motion sensor"
                                       : "Tilt steers with the mouse: move it left or right across the window";
}

void TiltDeviceText::onEnable() {
    sensor_ = eng::Input::hasTiltSensor();
    if (eng::Text* t = text.get()) t->text = describeDevice();
}

// A pad plugged in while the screen is open changes the answer.
void TiltDeviceText::update() {
    if (eng::Input::hasTiltSensor() != sensor_) onEnable();
}
