#include "content/trains/rail_vehicle.h"

#include "content/vehicles/vehicle_models.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

#include <string>

namespace content::trains {

namespace {
// The models stand on y = 0 with their wheels 0.18 above it.
constexpr float kModelLift = kRailTop - 0.18f;

eng::Object* vehicle(const std::string& name, const char* tag, float length, eng::Object* parent) {
    eng::Object* o = eng::createObject(name, parent);
    o->tag = tag;
    o->layer = kTrainLayer;
    if (eng::Engine::exists()) eng::Physics::ignoreLayerCollision(kTrainLayer, kTrainLayer); // not when only checking a level file
    // A path moves it, so it needs a kinematic body for trigger volumes to see it.
    o->addComponent<eng::Rigidbody>()->isKinematic = true;
    o->addComponent<eng::BoxCollider>(glm::vec3(2.9f, 3.6f, length), glm::vec3(0.0f, kRailTop + 1.8f, 0.0f));
    return o;
}

eng::Object* lifted(eng::Object* model) {
    model->transform.setLocalPosition({0.0f, kModelLift, 0.0f});
    return model;
}
} // namespace

eng::Object* buildLocomotiveVehicle(int index, eng::Object* parent) {
    eng::Object* o = vehicle("Locomotive", "TrainEngine", vehicles::locomotiveLength(index), parent);
    lifted(vehicles::buildLocomotive(index, o));
    return o;
}

eng::Object* buildWagonVehicle(int index, int number, eng::Object* parent) {
    eng::Object* o = vehicle("Wagon" + std::to_string(number), "Untagged", vehicles::tankWagonLength(), parent);
    lifted(vehicles::buildTankWagon(index, o));
    return o;
}

float couplingDistance(int index, bool first) {
    const float ahead = first ? vehicles::locomotiveLength(index) : vehicles::tankWagonLength();
    return 0.5f * (ahead + vehicles::tankWagonLength()) + kCouplingGap;
}

} // namespace content::trains
