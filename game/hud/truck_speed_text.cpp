/*
 * Writes the vehicle's speed into the text on each update as three digits, or zero while no
 * vehicle is found.
 */
#include "game/hud/truck_speed_text.h"

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/vehicles/vehicle_controller.h"

void TruckSpeedText::update() {
    eng::Text* t = text.get();
    if (!t) return;
    if (!vehicle) vehicle = eng::findObjectOfType<eng::VehicleController>();
    eng::VehicleController* v = vehicle.get();
    t->text = eng::formatDigits(v ? v->speed() : 0.0f, 3);
}
