// The simple pieces every layout can use: ground, road, station platform, props and the
// tanker truck as scenery.
#include "content/levels/registrations.h"
#include "content/places/road.h"
#include "content/vehicles/tanker_truck.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace content::levels {

namespace {

std::shared_ptr<eng::Material> material(const char* name, eng::Color c) { return eng::Material::create(name, c); }

/// A solid box of `size` whose top face lies `top` above the piece's origin.
eng::Object* slab(const char* name, eng::Object* parent, glm::vec3 size, float top,
                  const std::shared_ptr<eng::Material>& m) {
    eng::Object* o = eng::createObject(name, parent);
    eng::Object* body = eng::createMeshObject("Body", eng::meshes::box(size), m, o);
    // The centre lies half a height below the requested top: a crate 2 high with top 2 is centred
    // at y 1 and stands on the origin, while the ground, 1 thick with top 0, is centred at -0.5
    // and reaches down to -1.
    body->transform.setLocalPosition({0.0f, top - size.y * 0.5f, 0.0f});
    // The collider sits on the outer object, not on the shifted Body, so it needs the same offset;
    // change one alone and the solid box parts from the visible one.
    o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f, top - size.y * 0.5f, 0.0f));
    return o;
}

eng::Object* ground(LevelBuild& b, eng::Object* parent, const Placement& p) {
    glm::vec3 size{600.0f, 1.0f, 600.0f};
    eng::Color colour = eng::Color::rgb8(112, 160, 82);
    if (!readSetting(b, p, "size", size) || !readSetting(b, p, "color", colour)) return nullptr;
    return slab("Ground", parent, size, 0.0f, material("Ground", colour));
}

eng::Object* road(LevelBuild& b, eng::Object* parent, const Placement& p) {
    float length = 200.0f, width = 12.0f;
    // Bounded: its lane marks are one object every 10 units.
    if (!readSetting(b, p, "length", length, {1, places::kMaxRoadLength}) || !readSetting(b, p, "width", width, {1, 100}) ||
        !b.spend(p.pointer, b.budget.roadLength, length, LevelBudget::kRoadLength, "units of road"))
        return nullptr;
    // Nothing is created until the length, the width and the road budget have passed, so a refused
    // entry leaves no half-built road under the parent.
    eng::Object* o = eng::createObject("Road", parent);
    // The asphalt fills y 0 to 0.02 and the marks below fill 0.015 to 0.035, so their tops stand
    // clear of the surface instead of flickering against it.
    eng::createMeshObject("Asphalt", eng::meshes::box({width, 0.02f, length}), material("Asphalt", eng::Color::rgb8(64, 66, 72)), o)
        ->transform.setLocalPosition({0.0f, 0.01f, 0.0f});
    auto lines = material("RoadLines", eng::Color::rgb8(236, 232, 220));
    // Marks are 4 long, so stopping 2 short of the end keeps the last one on the asphalt. A length
    // of 200 gives 20 marks, from z -95 to 95; a road of 7 or less gets none.
    for (float z = -length * 0.5f + 5.0f; z < length * 0.5f - 2.0f; z += 10.0f)
        eng::createMeshObject("Line", eng::meshes::box({0.25f, 0.02f, 4.0f}), lines, o)->transform.setLocalPosition({0.0f, 0.025f, z});
    return o;
}

eng::Object* stationBox(LevelBuild& b, eng::Object* parent, const Placement& p) {
    float length = 40.0f;
    if (!readSetting(b, p, "length", length)) return nullptr;
    eng::Object* o = slab("StationBox", parent, {8.0f, 1.0f, length}, 1.0f, material("Platform", eng::Color::rgb8(176, 170, 160)));
    eng::Object* roof = eng::createMeshObject("Roof", eng::meshes::box({8.5f, 0.3f, length * 0.6f}),
                                              material("StationRoof", eng::Color::rgb8(178, 64, 48)), o);
    roof->transform.setLocalPosition({0.0f, 5.0f, 0.0f});
    // The posts stand on the platform top at y 1 and reach y 5, just into the roof's underside at
    // 4.85. At a quarter of the length they stay under the roof, which extends 0.3 of the length
    // each way.
    for (float z : {-length * 0.25f, length * 0.25f})
        eng::createMeshObject("Post", eng::meshes::box({0.4f, 4.0f, 0.4f}), material("Post", eng::Color::rgb8(90, 90, 96)), o)
            ->transform.setLocalPosition({2.8f, 3.0f, z});
    return o;
}

eng::Object* crate(LevelBuild& b, eng::Object* parent, const Placement& p) {
    glm::vec3 size{2.0f, 2.0f, 2.0f};
    if (!readSetting(b, p, "size", size)) return nullptr;
    return slab("Crate", parent, size, size.y, material("Crate", eng::Color::rgb8(170, 124, 72)));
}

eng::Object* tankerTruck(LevelBuild& b, eng::Object* parent, const Placement&) {
    // Scenery: a parked truck that nobody drives.
    eng::Object* o = eng::createObject("ParkedTruck", parent);
    buildTankerTruck(b.scene, "Truck", glm::vec3(0.0f, 1.05f, 0.0f), 0.0f)->setParent(o, false);
    return o;
}

} // namespace

void registerBasicPieces(PieceRegistry& p) {
    p.add("ground", ground);
    p.add("road", road);
    p.add("station_box", stationBox);
    p.add("crate", crate);
    p.add("tanker_truck", tankerTruck);
}

} // namespace content::levels
