/*
 * Assembles a parked train from a locomotive model and a row of identical tank wagons, all hung
 * under one root object. The front of the locomotive is at the root's origin and everything else
 * lies towards -z, so moving the root places the whole train. A second function builds one such
 * train for each index the game counts.
 */
#include "content/places/dummy_train.h"

#include "content/model_kit.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/core/object.h"

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

constexpr float kLocoHalf = 6.4f;
constexpr float kWagonLength = 12.0f;

model::Shape tankWagon() {
    model::Shape s("TankWagon");
    const Color black = Color::rgb8(34, 36, 40), frame = Color::rgb8(52, 54, 60);
    s.box({0, 1.25f, 0}, {2.7f, 0.3f, kWagonLength - 0.6f}, frame);
    s.cylZ({0, 2.7f, 0}, 1.35f, kWagonLength - 2.0f, black, 18);
    for (float z : {-1.0f, 1.0f}) s.cylZ({0, 2.7f, z * (kWagonLength * 0.5f - 1.0f)}, 1.1f, 0.3f, Color::rgb8(60, 62, 68), 18);
    s.cylY({0, 4.15f, 0}, 0.5f, 0.3f, frame, 10); // dome
    s.box({0, 4.1f, 0}, {0.6f, 0.05f, kWagonLength - 3.0f}, Color::rgb8(120, 120, 126)); // walkway
    s.box({1.37f, 2.7f, 0}, {0.04f, 0.5f, 4.0f}, Color::rgb8(240, 190, 40)); // hazard plate
    s.box({-1.37f, 2.7f, 0}, {0.04f, 0.5f, 4.0f}, Color::rgb8(240, 190, 40));
    for (float z : {-3.8f, 3.8f}) {
        s.box({0, 0.8f, z}, {2.4f, 0.45f, 2.6f}, frame);
        for (float az : {-0.9f, 0.9f})
            for (float x : {-0.72f, 0.72f}) s.cylX({x, 0.64f, z + az}, 0.46f, 0.16f, Color::rgb8(90, 90, 96), 12);
    }
    return s;
}

} // namespace

eng::Object* buildParkedTrain(eng::Object* parent, int index, int wagons) {
    eng::Object* root = eng::createObject("DummyTrain" + std::to_string(index + 1), parent);
    eng::Object* loco = vehicles::buildTrain(index, root);
    loco->transform.setLocalPosition({0, 0, -kLocoHalf});
    // The siding carries the train: the model's own stretch of track would lie on top of it.
    if (eng::Object* track = loco->find("Track")) track->setActive(false);
    // Built on the first call, then reused for every wagon of every train.
    static const model::Shape wagon = tankWagon();
    for (int i = 0; i < wagons; ++i) {
        eng::Object* w = model::meshObject("Wagon", wagon.mesh, root);
        // Each wagon takes a 12.8-unit slot, its length plus a 0.8 gap, and sits in the middle of
        // it. Behind a locomotive ending at -12.8 the first three centres fall at -20.0, -32.8 and
        // -45.6.
        w->transform.setLocalPosition({0, 0, -2.0f * kLocoHalf - 0.8f - (kWagonLength + 0.8f) * (float(i) + 0.5f)});
    }
    return root;
}

// No train is hidden here, so they overlap until the caller deactivates the ones it does not want.
std::vector<eng::Object*> buildParkedTrains(eng::Object* parent) {
    std::vector<eng::Object*> out;
    for (int i = 0; i < game::trainCount(); ++i) out.push_back(buildParkedTrain(parent, i));
    return out;
}

} // namespace content::places
