/*
 * Assembles a train that runs round a circuit by itself, along with the circuit and its track.
 * roundedLoop supplies points, buildCircuit makes them a looping waypoint path, and
 * buildSelfDrivingTrain sets a locomotive on it with wagons that each follow a hitch on the
 * vehicle ahead. buildCircuitTrack reads the waypoints back from the circuit, so the circuit comes
 * before both train and track.
 */
#include "content/trains/self_driving_train.h"

#include "content/places/road.h"
#include "content/trains/rail_vehicle.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_car.h"
#include "game/train/train_engine.h"
#include "game/train/train_path.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::trains {

eng::Object* buildSelfDrivingTrain(int index, eng::Object* parent, TrainPath* circuit, int wagons, float speed) {
    eng::Object* root = eng::createObject("SelfDrivingTrain", parent);
    eng::Object* loco = buildLocomotiveVehicle(index, root);
    // Not the player's locomotive: route checks react to "TrainEngine" only.
    loco->tag = "Untagged";
    // On the first waypoint facing the second, so the wagons start out in line behind it.
    if (const eng::WaypointContainer* c = circuit ? circuit->getComponent<eng::WaypointContainer>() : nullptr;
        c && c->count() >= 2) {
        const glm::vec3 d = c->position(1) - c->position(0);
        // Coinciding first waypoints give no heading, so the locomotive then keeps the pose it was
        // built with.
        if (glm::dot(d, d) > 1e-8f) loco->transform.setPositionAndRotation(c->position(0), eng::math::lookRotation(glm::normalize(d)));
    }
    auto* engine = loco->addComponent<TrainEngine>();
    engine->circuit = circuit;
    engine->speed = speed;
    // Each wagon hangs from its front coupler, which is put on the rear coupler of the vehicle
    // ahead: a chain of short links follows the bends far closer than centre-to-centre rods.
    eng::Object* ahead = loco;
    // The coupler sits halfway across the gap: a locomotive 12 long has it 6.4 behind its centre,
    // 0.4 past its rear end.
    float rear = 0.5f * (vehicles::locomotiveLength(index) + kCouplingGap);
    for (int k = 1; k <= wagons; ++k) {
        eng::Object* hitch = eng::createObject("Coupling", ahead);
        hitch->transform.setLocalPosition({0.0f, 0.0f, -rear});
        eng::Object* pivot = eng::createObject("Wagon" + std::to_string(k), root);
        pivot->transform.setPositionAndRotation(hitch->transform.position(), loco->transform.rotation());
        pivot->addComponent<TrainCar>()->followObject = hitch;
        eng::Object* body = buildWagonVehicle(index, k, pivot);
        // The pivot is the wagon's front coupler, so the body hangs back by half its length plus
        // half the gap.
        body->transform.setLocalPosition({0.0f, 0.0f, -0.5f * (vehicles::tankWagonLength() + kCouplingGap)});
        ahead = pivot;
        // From the second wagon on, the hitch is measured from the front coupler instead of a
        // centre, hence the full length plus gap.
        rear = vehicles::tankWagonLength() + kCouplingGap;
    }
    return root;
}

std::vector<glm::vec3> roundedLoop(float width, float length, float radius) {
    const float x0 = -0.5f * width, x1 = 0.5f * width, z0 = -0.5f * length, z1 = 0.5f * length;
    // A radius over half the shorter side would make the corners overlap: 60 by 100 with radius 40
    // gives 30. Both sides must be at least 2, or the clamp's bounds cross.
    const float r = std::clamp(radius, 1.0f, 0.5f * std::min(width, length));
    std::vector<glm::vec3> pts;
    // A radius of 30 has a quarter arc of about 47.1, so 12 steps.
    const int n = std::max(4, int(std::ceil(0.5f * eng::math::kPi * r / 4.0f))); // about 4 units apart
    auto arc = [&](glm::vec2 c, float fromDeg, float toDeg) {
        for (int i = 0; i <= n; ++i) {
            const float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(n)) * eng::math::kDeg2Rad;
            pts.push_back({c.x + r * std::cos(a), 0.0f, c.y + r * std::sin(a)});
        }
    };
    pts.push_back({x0, 0.0f, 0.0f});
    // For 60 by 100 with radius 30, this corner runs from (-30, 20) to (0, 50) in x and z; the
    // other three continue in the same direction round the loop.
    arc({x0 + r, z1 - r}, 180.0f, 90.0f);
    arc({x1 - r, z1 - r}, 90.0f, 0.0f);
    arc({x1 - r, z0 + r}, 0.0f, -90.0f);
    arc({x0 + r, z0 + r}, -90.0f, -180.0f);
    return pts;
}

TrainPath* buildCircuit(eng::Object* parent, const std::vector<glm::vec3>& points) {
    eng::Object* o = eng::createObject("Circuit", parent);
    for (std::size_t i = 0; i < points.size(); ++i)
        eng::createObject("Waypoint" + std::to_string(i), o)->transform.setLocalPosition(points[i]);
    // roundedLoop does not repeat its first point, so the loop flag is what joins the last
    // waypoint to the first.
    o->addComponent<eng::WaypointContainer>()->loop = true;
    return o->addComponent<TrainPath>();
}

eng::Object* buildCircuitTrack(eng::Object* parent, const TrainPath& circuit) {
    places::Polyline line;
    if (const auto* c = circuit.getComponent<eng::WaypointContainer>()) {
        for (int i = 0; i < c->count(); ++i) line.push_back(c->position(i));
        // The drawn line has no loop flag, so the first point is added again to close it.
        if (!line.empty()) line.push_back(line.front());
    }
    return places::buildRails(parent, line);
}

} // namespace content::trains
