/*
 * Models a small box-built car and drives copies of it round closed loops. The mesh routine serves
 * both parked cars, appended to a shape the caller supplies, and driving ones, which get their own
 * object with a kinematic body. At start the loop is measured into running distances; each update
 * turns the distance travelled into a position and heading, then advances it unless the player is
 * close ahead. Changing the loop after start leaves those distances stale.
 */
#include "content/places/street_car.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::places {

using eng::Color;
using glm::vec3;

void parkedCar(model::Shape& s, vec3 at, float yawDegrees, Color paint) {
    model::Shape car("Car");
    car.box({0, 0.55f, 0}, {1.7f, 0.6f, 4.0f}, paint);
    car.wedge({0, 1.1f, -0.2f}, {1.5f, 0.55f, 2.2f}, 0.25f, paint);
    car.box({0, 1.1f, -0.2f}, {1.52f, 0.36f, 1.9f}, Color::rgb8(40, 56, 72)); // windows
    for (float x : {-0.72f, 0.72f})
        for (float z : {-1.3f, 1.3f}) car.cylX({x, 0.32f, z}, 0.32f, 0.22f, Color::rgb8(24, 24, 26), 8);
    for (float x : {-0.55f, 0.55f}) car.box({x, 0.62f, 2.01f}, {0.32f, 0.14f, 0.04f}, Color::rgb8(255, 240, 190));
    const float r = glm::radians(yawDegrees);
    // Column-major turn about y, then the move to the given spot: at 90 degrees the nose, local
    // +z, points along +x.
    const glm::mat4 t = glm::mat4(std::cos(r), 0, -std::sin(r), 0, 0, 1, 0, 0, std::sin(r), 0, std::cos(r), 0, at.x, at.y,
                                  at.z, 1);
    s.append(car.mesh, t);
}

eng::Object* buildStreetCar(eng::Object* parent, const Polyline& loop, float along, Color paint) {
    eng::Object* o = eng::createObject("StreetCar", parent);
    model::Shape s("StreetCar");
    parkedCar(s, {0, 0, 0}, 0.0f, paint);
    model::meshObject("Body", s.mesh, o);
    // A solid body the truck meets; the car itself goes where it is put.
    o->addComponent<eng::Rigidbody>()->isKinematic = true;
    o->addComponent<eng::BoxCollider>(vec3(1.7f, 1.4f, 4.0f), vec3(0, 0.75f, 0));
    auto* c = o->addComponent<StreetCar>();
    c->loop = loop;
    c->along = along;
    return o;
}

void StreetCar::start() {
    // One entry more than the points, so the last holds the full length with the closing edge: a
    // square of side 10 gives 0, 10, 20, 30, 40.
    at_.assign(loop.size() + 1, 0.0f);
    for (size_t i = 0; i < loop.size(); ++i)
        at_[i + 1] = at_[i] + glm::distance(loop[i], loop[(i + 1) % loop.size()]);
    update();
}

void StreetCar::update() {
    if (loop.size() < 2 || at_.back() <= 0.0f) return;
    const float total = at_.back();
    // The second fmod brings negative distances back into the loop: -3 on a length of 40 becomes
    // 37.
    along = std::fmod(std::fmod(along, total) + total, total);
    const size_t i = size_t(std::upper_bound(at_.begin(), at_.end(), along) - at_.begin()) - 1;
    const vec3 a = loop[i % loop.size()], b = loop[(i + 1) % loop.size()];
    const float seg = std::max(at_[i + 1] - at_[i], 1e-4f);
    vec3 dir = (b - a) / seg;
    dir.y = 0;
    const vec3 right(dir.z, 0, -dir.x);
    const vec3 pos = a + (b - a) * ((along - at_[i]) / seg) + right * lane;
    transform().setPosition(pos);
    transform().setForward(dir);
    // Give way to the player: hold while its vehicle is within a car's length or two ahead.
    if (!player_ && --lookAgain_ <= 0 && object()->scene()) {
        player_ = eng::ObjRef(object()->scene()->findWithTag("Player")); // none until the truck is placed
        // Counts only while no player is held, so the scene is searched on the first update and
        // then every 60th.
        lookAgain_ = 60;
    }
    if (const eng::Object* p = player_.get(); p && p->activeInHierarchy()) {
        const vec3 to = p->transform.position() - pos;
        // Returning before the advance keeps the car in place.
        if (glm::dot(to, dir) > 0.0f && glm::dot(to, to) < 12.0f * 12.0f) return;
    }
    along += speed * eng::Time::deltaTime();
}

} // namespace content::places
