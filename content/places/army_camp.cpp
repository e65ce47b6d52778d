#include "content/places/army_camp.h"

#include "content/model_kit.h"
#include "content/places/fence.h"
#include "content/places/lamps.h"
#include "engine/core/object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kOlive = Color::rgb8(92, 104, 56);
const Color kOliveDark = Color::rgb8(62, 70, 40);
const Color kCanvas = Color::rgb8(128, 130, 88);
const Color kSand = Color::rgb8(176, 160, 118);
const Color kWood = Color::rgb8(120, 90, 60);
const Color kGround = Color::rgb8(150, 138, 104);

// Builds one part in a Shape of its own, then adds it turned and moved.
void placed(model::Shape& into, const model::Shape& part, vec3 at, float yaw) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), at) * glm::rotate(glm::mat4(1.0f), glm::radians(yaw), vec3(0, 1, 0));
    into.append(part.mesh, t);
}

model::Shape oliveTruck() {
    model::Shape s("OliveTruck");
    s.box({0, 1.0f, 0}, {1.2f, 0.3f, 7.0f}, kOliveDark);
    s.box({0, 1.9f, 2.5f}, {2.3f, 1.8f, 1.8f}, kOlive);
    s.box({0, 2.3f, 3.42f}, {2.0f, 0.7f, 0.05f}, Color::rgb8(40, 60, 80));
    s.box({0, 1.6f, -1.2f}, {2.4f, 0.3f, 4.6f}, kOliveDark);
    s.box({0, 2.6f, -1.2f}, {2.4f, 1.7f, 4.6f}, kCanvas);
    s.axle(2.5f, 0.55f, 1.0f, 0.4f, kOliveDark);
    s.axle(-0.6f, 0.55f, 1.0f, 0.4f, kOliveDark, true);
    s.axle(-2.3f, 0.55f, 1.0f, 0.4f, kOliveDark, true);
    return s;
}

// Its far form: in full fog only the outline shows, the wheels as one block under the bed.
model::Shape oliveTruckFar() {
    model::Shape s("OliveTruckFar");
    s.box({0, 1.9f, 2.5f}, {2.3f, 1.8f, 1.8f}, kOlive);
    s.box({0, 2.3f, -1.2f}, {2.4f, 2.3f, 4.6f}, kCanvas);
    s.box({0, 0.55f, 0}, {2.4f, 1.1f, 6.0f}, kOliveDark);
    return s;
}

const Color kSnow = Color::rgb8(236, 240, 246);

model::Shape tent(Color roof) {
    model::Shape s("Tent");
    s.box({0, 0.6f, 0}, {5.0f, 1.2f, 8.0f}, kCanvas);
    s.prism({0, 1.2f, 0}, {5.2f, 2.0f, 8.2f}, roof);
    s.box({0, 1.0f, 4.02f}, {1.4f, 2.0f, 0.05f}, kOliveDark); // door flap
    return s;
}

model::Shape tentFar(Color roof) {
    model::Shape s("TentFar");
    s.box({0, 0.6f, 0}, {5.0f, 1.2f, 8.0f}, kCanvas);
    s.prism({0, 1.2f, 0}, {5.2f, 2.0f, 8.2f}, roof);
    return s;
}

model::Shape watchtower() {
    model::Shape s("Watchtower");
    for (float x : {-1.4f, 1.4f})
        for (float z : {-1.4f, 1.4f}) s.box({x, 3.5f, z}, {0.3f, 7.0f, 0.3f}, kWood);
    s.box({0, 7.1f, 0}, {3.8f, 0.25f, 3.8f}, kWood);
    for (int i = 0; i < 4; ++i) {
        const float a = float(i) * 90.0f;
        model::Shape wall;
        wall.box({0, 7.8f, 1.85f}, {3.8f, 1.2f, 0.12f}, kWood);
        placed(s, wall, {0, 0, 0}, a);
    }
    s.prism({0, 9.6f, 0}, {4.4f, 1.3f, 4.4f}, kOliveDark);
    for (float x : {-1.4f, 1.4f})
        for (float z : {-1.4f, 1.4f}) s.box({x, 9.0f, z}, {0.18f, 1.4f, 0.18f}, kWood);
    return s;
}

model::Shape sandbags(float length) {
    model::Shape s("Sandbags");
    for (int row = 0; row < 3; ++row)
        for (float x = -length * 0.5f + 0.4f; x < length * 0.5f; x += 0.8f)
            s.box({x + (row % 2) * 0.4f, 0.2f + float(row) * 0.35f, 0}, {0.75f, 0.34f, 0.5f}, kSand);
    return s;
}

} // namespace

eng::Object* buildArmyCamp(eng::Object* parent, bool snowOnRoofs) {
    eng::Object* root = eng::createObject("ArmyCamp", parent);
    const vec3 half = kArmyCampHalfSize;
    model::Shape s("ArmyCamp");
    // In full fog only the skyline shows: the far camp keeps tents, buildings, tanks, trucks and
    // towers as blocks, and leaves out the ground, doors, poles and the barrier.
    model::Shape far("ArmyCampFar");
    s.box({0, 0.015f, 0}, {half.x * 2.0f, 0.03f, half.z * 2.0f}, kGround);

    // Tents in two rows on the west side, a mess tent and a command post to the east.
    const Color roof = snowOnRoofs ? kSnow : kOlive;
    const model::Shape t = tent(roof), tFar = tentFar(roof);
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 2; ++r) {
            const vec3 at{-28.0f + float(i) * 7.0f, 0, -20.0f + float(r) * 12.0f};
            placed(s, t, at, 0.0f);
            placed(far, tFar, at, 0.0f);
            model::solidBox(root, at + vec3(0, 1.5f, 0), {5.2f, 3.0f, 8.2f});
        }
    for (model::Shape* m : {&s, &far}) {
        m->box({24.0f, 2.0f, -18.0f}, {12.0f, 4.0f, 8.0f}, kOlive);
        m->box({24.0f, 4.2f, -18.0f}, {12.6f, 0.4f, 8.6f}, snowOnRoofs ? kSnow : kOliveDark);
    }
    s.box({24.0f, 1.6f, -13.98f}, {2.0f, 3.2f, 0.05f}, kOliveDark);
    model::solidBox(root, {24.0f, 2.0f, -18.0f}, {12, 4, 8});
    // Flag pole in the middle of the parade ground.
    s.cylY({0, 6.0f, -18.0f}, 0.1f, 12.0f, Color::rgb8(200, 200, 200), 8);
    s.box({1.0f, 11.2f, -18.0f}, {2.0f, 1.2f, 0.04f}, Color::rgb8(30, 90, 40));
    far.box({1.0f, 11.2f, -18.0f}, {2.0f, 1.2f, 0.04f}, Color::rgb8(30, 90, 40));
    // Fuel depot: bladder tanks behind a sandbag wall; the tanker pulls up beside them.
    const vec3 depot = kArmyCampDepot;
    for (float x : {-7.0f, -12.0f}) {
        s.cylZ(depot + vec3(x, 0.9f, -2.0f), 1.1f, 7.0f, Color::rgb8(40, 44, 36), 12);
        far.cylZ(depot + vec3(x, 0.9f, -2.0f), 1.1f, 7.0f, Color::rgb8(40, 44, 36), 6);
        model::solidBox(root, depot + vec3(x, 0.9f, -2.0f), {2.2f, 1.8f, 7.0f});
    }
    placed(s, sandbags(12.0f), depot + vec3(-9.5f, 0, 2.5f), 0.0f);
    far.box(depot + vec3(-9.5f, 0.52f, 2.5f), {12.0f, 1.05f, 0.5f}, kSand);
    s.box(depot + vec3(0, 0.02f, 0), {6.0f, 0.02f, 10.0f}, Color::rgb8(120, 112, 86));
    // Olive trucks parked in a row.
    const model::Shape truck = oliveTruck(), truckFar = oliveTruckFar();
    for (int i = 0; i < 3; ++i) {
        const vec3 at{14.0f + float(i) * 4.5f, 0, 8.0f};
        placed(s, truck, at, 180.0f);
        placed(far, truckFar, at, 180.0f);
        model::solidBox(root, at + vec3(0, 1.7f, 0), {2.6f, 3.4f, 7.4f});
    }
    // Watchtowers on the corners, sandbags and a guard booth with a barrier at the gate.
    const model::Shape tower = watchtower();
    for (float x : {-half.x + 2.5f, half.x - 2.5f})
        for (float z : {-half.z + 2.5f, half.z - 2.5f}) {
            placed(s, tower, {x, 0, z}, 0.0f);
            placed(far, tower, {x, 0, z}, 0.0f);
            model::solidBox(root, {x, 3.5f, z}, {3.2f, 7.0f, 3.2f});
        }
    for (float x : {-12.0f, 12.0f}) {
        placed(s, sandbags(6.0f), {x, 0, half.z + 2.0f}, 0.0f);
        far.box({x, 0.52f, half.z + 2.0f}, {6.0f, 1.05f, 0.5f}, kSand);
    }
    for (model::Shape* m : {&s, &far}) {
        m->box({9.5f, 1.4f, half.z - 2.5f}, {2.4f, 2.8f, 2.4f}, kOlive);
        m->box({9.5f, 2.9f, half.z - 2.5f}, {2.8f, 0.2f, 2.8f}, kOliveDark);
    }
    model::solidBox(root, {9.5f, 1.4f, half.z - 2.5f}, {2.4f, 2.8f, 2.4f});
    // The barrier stands raised beside its post: the gate is open.
    s.box({7.6f, 1.0f, half.z + 0.6f}, {0.5f, 2.0f, 0.5f}, kOliveDark);
    for (int i = 0; i < 5; ++i)
        s.box({7.6f, 2.6f + float(i) * 1.2f, half.z + 0.6f}, {0.18f, 1.2f, 0.18f}, i % 2 ? Color::rgb8(240, 240, 240) : Color::rgb8(220, 40, 30));
    // Floodlights on the watchtowers and over the fuel depot.
    for (float x : {-half.x + 2.5f, half.x - 2.5f})
        for (float z : {-half.z + 2.5f, half.z - 2.5f}) lampAt(root, {x * 0.94f, 7.6f, z * 0.94f}, 7.5f, 9.0f);
    s.cylY(depot + vec3(3.5f, 3.0f, -3.0f), 0.1f, 6.0f, kOliveDark, 6);
    s.box(depot + vec3(3.0f, 6.0f, -3.0f), {1.2f, 0.2f, 0.5f}, Color::rgb8(236, 232, 214));
    lampAt(root, depot + vec3(3.0f, 5.88f, -3.0f), 5.8f, 8.0f);
    model::meshObject("CampMesh", s.mesh, root, far.mesh);
    buildFence(root, {-half.x, 0, -half.z}, {half.x, 0, half.z}, 14.0f, kOliveDark);
    return root;
}

} // namespace content::places
