#include "content/trains/player_train.h"

#include "content/trains/rail_vehicle.h"
#include "content/trains/train_tuning.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/camera/enable_camera.h"
#include "game/train/allign_train.h"
#include "game/train/train.h"

#include <string>

namespace content::trains {

namespace {
// The follower of a vehicle of the player's train: off, not starting by itself, turned by
// points half a vehicle ahead and behind so long bodies swing smoothly through bends.
eng::PathFollower* follower(eng::Object* v, float length) {
    auto* f = v->addComponent<eng::PathFollower>();
    f->selfStart = false;
    f->speed = 0.0f;
    f->wheelbase = length * 0.6f;
    f->setEnabled(false);
    v->addComponent<AllignTrain>()->setEnabled(false); // the train switches it on
    return f;
}
} // namespace

eng::Object* buildPlayerTrain(int index, eng::Object* parent) {
    const TrainTuning& t = tuning(index);
    // The Train comes first, so it is made (and updated) before the vehicles that copy its speed.
    eng::Object* root = eng::createObject("Train" + std::to_string(index + 1), parent);
    auto* train = root->addComponent<Train>();
    train->maxSpeed = t.maxSpeed;
    train->acceleration = t.acceleration;
    train->brakeAccel = t.brakeAccel;
    train->_sounds = soundSet(index);
    // The root stands still while its vehicles run, so the engine sounds play flat (2D): the
    // camera rides with the train anyway.
    root->addComponent<eng::AudioSource>()->loop = true;

    eng::Object* loco = buildLocomotiveVehicle(index, root);
    train->train.push_back(follower(loco, vehicles::locomotiveLength(index)));
    float behind = 0.0f;
    for (int k = 1; k <= t.wagons; ++k) {
        behind += couplingDistance(index, k == 1);
        // Where the wagon waits: on the line behind the locomotive, which stands on the route's
        // first waypoint facing the second; it rolls onto the route from there.
        eng::Object* start = eng::createObject("Start" + std::to_string(k), loco);
        start->transform.setLocalPosition({0.0f, 0.0f, -behind});
        eng::Object* w = buildWagonVehicle(index, k, root);
        train->train.push_back(follower(w, vehicles::tankWagonLength()));
        w->getComponent<AllignTrain>()->_followObect = start;
    }

    auto* cam = root->addComponent<EnableCamera>();
    cam->_target = loco;
    cam->_camera = CameraType::CameraController;
    return root;
}

} // namespace content::trains
