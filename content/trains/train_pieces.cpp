// The trains as pieces of a level: "train_1".."train_4", the player's trains in the carousel's
// order, and "self_driving_train", a train that loops a circuit of its own by itself.
#include "content/levels/registrations.h"
#include "content/trains/player_train.h"
#include "content/trains/self_driving_train.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_path.h"

#include <string>

namespace content::levels {

namespace {

// Settings: "train" (0..3), "wagons" (0..8), "speed" (route units per second), the circuit's
// "size" [width, 0, length] and bend "radius", and "track" (draw rails of its own; a landscape
// already lays rails along every route of its level).
eng::Object* selfDrivingTrain(LevelBuild& b, eng::Object* parent, const Placement& p) {
    int train = 0, wagons = 3;
    float speed = 8.0f, radius = 30.0f;
    glm::vec3 size{90.0f, 0.0f, 140.0f};
    bool track = false;
    if (!readSetting(b, p, "train", train) || !readSetting(b, p, "wagons", wagons) || !readSetting(b, p, "speed", speed) ||
        !readSetting(b, p, "size", size) || !readSetting(b, p, "radius", radius) || !readSetting(b, p, "track", track))
        return nullptr;
    const int trains = game::trainCount();
    if (train < 0 || train >= trains)
        return b.fail(p.pointer + "/train", "expected a train from 0 to " + std::to_string(trains - 1)), nullptr;
    if (wagons < 0 || wagons > 8) return b.fail(p.pointer + "/wagons", "expected 0 to 8 wagons"), nullptr;
    if (!(speed > 0.0f && speed <= 60.0f)) return b.fail(p.pointer + "/speed", "expected a speed above 0, at most 60"), nullptr;
    if (!(size.x >= 30.0f && size.z >= 30.0f && size.x <= 2000.0f && size.z <= 2000.0f))
        return b.fail(p.pointer + "/size", "expected a width and length from 30 to 2000"), nullptr;
    eng::Object* root = eng::createObject("SelfDrivingTrainLine", parent);
    root->transform.setPositionAndRotation(p.position, eng::math::euler(p.rotation));
    TrainPath* circuit = trains::buildCircuit(root, trains::roundedLoop(size.x, size.z, radius));
    if (track) trains::buildCircuitTrack(parent, *circuit);
    trains::buildSelfDrivingTrain(train, root, circuit, wagons, speed);
    return root;
}

} // namespace

void registerTrainPieces(PieceRegistry& r) {
    for (int i = 0; i < game::trainCount(); ++i)
        r.add("train_" + std::to_string(i + 1),
              [i](LevelBuild&, eng::Object* parent, const Placement&) { return trains::buildPlayerTrain(i, parent); });
    r.add("self_driving_train", selfDrivingTrain);
}

} // namespace content::levels
