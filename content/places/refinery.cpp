/*
 * Builds the refinery yard from simple solids. Helper functions add parts to a few shared shapes,
 * and each shape then becomes one mesh object under the root, so a whole group of tanks or process
 * units is a single mesh. Solid boxes are added separately from the drawn parts, with positions
 * and sizes written out again, so moving a part means changing both. The flame has its own
 * material and mesh, and the fence closes the yard at the end.
 */
#include "content/places/refinery.h"

#include "content/model_kit.h"
#include "content/places/fence.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kConcrete = Color::rgb8(168, 164, 156);
const Color kTankWhite = Color::rgb8(226, 228, 230);
const Color kTankBand = Color::rgb8(196, 60, 40);
const Color kSteel = Color::rgb8(120, 126, 134);
const Color kDarkSteel = Color::rgb8(70, 74, 82);
const Color kYellow = Color::rgb8(236, 186, 36);
const Color kPipe = Color::rgb8(180, 150, 60);
const Color kBrick = Color::rgb8(170, 110, 80);
const Color kGlass = Color::rgb8(60, 90, 120);

// cylY is centred on its point while frustumY stands on it, which is why the wall is placed at
// half height and the roof cone at the full height.
void storageTank(model::Shape& s, vec3 at, float r, float h) {
    s.cylY(at + vec3(0, h * 0.5f, 0), r, h, kTankWhite, 20);
    s.cylY(at + vec3(0, h * 0.72f, 0), r + 0.05f, 0.9f, kTankBand, 20);
    s.frustumY(at + vec3(0, h, 0), r, r * 0.2f, r * 0.25f, Color::rgb8(200, 204, 208), 20);
    s.cylY(at + vec3(0, 0.25f, 0), r + 1.2f, 0.5f, kConcrete, 20); // bund ring
    // Spiral stair as a few steps up the side.
    for (int i = 0; i < 8; ++i) {
        // The angle is in radians from +z and climbs from 0.4 to 2.36 over the eight steps; boxYaw
        // gets it in degrees, hence the factor 57.2958. For a tank 12 high the steps rise 1.31
        // each, from 1.0 to about 10.2.
        const float a = 0.4f + float(i) * 0.28f, y = 1.0f + float(i) * (h - 1.5f) / 8.0f;
        s.boxYaw(at + vec3(std::sin(a) * (r + 0.4f), y, std::cos(a) * (r + 0.4f)), {1.0f, 0.12f, 0.8f},
                 a * 57.2958f, kYellow);
    }
}

void tower(model::Shape& s, vec3 at, float r, float h) {
    s.cylY(at + vec3(0, h * 0.5f, 0), r, h, kSteel, 14);
    s.frustumY(at + vec3(0, h, 0), r, r * 0.5f, 1.2f, kDarkSteel, 14);
    // Stopping a unit short of the top keeps a platform from running into the cap: a tower of 30
    // gets five, at 5 to 25, and one of 24 gets four, the last at 20.
    for (float y = 5.0f; y < h - 1.0f; y += 5.0f) {
        s.cylY(at + vec3(0, y, 0), r + 0.9f, 0.18f, kYellow, 14); // platform
        s.cylY(at + vec3(0, y + 0.9f, 0), r + 0.95f, 0.06f, kYellow, 14); // railing
    }
    s.box(at + vec3(r + 0.5f, h * 0.5f, 0), {0.3f, h, 0.6f}, kDarkSteel); // ladder cage
}

// `alongX` is used as a switch, not a length: above zero the rack runs from `from` towards +x,
// otherwise towards +z.
void pipeRack(model::Shape& s, vec3 from, float length, float alongX) {
    const vec3 dir = alongX > 0 ? vec3(1, 0, 0) : vec3(0, 0, 1);
    // Frames stand every 8 units from the start, while the pipes span the full length. A rack of
    // 28 has frames at 0, 8, 16 and 24, and its pipes reach 4 units past the last one.
    for (float t = 0; t <= length; t += 8.0f) {
        const vec3 p = from + dir * t;
        for (float side : {-1.5f, 1.5f}) {
            const vec3 off = alongX > 0 ? vec3(0, 0, side) : vec3(side, 0, 0);
            s.box(p + off + vec3(0, 2.5f, 0), {0.35f, 5.0f, 0.35f}, kDarkSteel);
        }
        s.box(p + vec3(0, 5.0f, 0), alongX > 0 ? vec3(0.35f, 0.3f, 3.4f) : vec3(3.4f, 0.3f, 0.35f), kDarkSteel);
    }
    const vec3 mid = from + dir * (length * 0.5f);
    for (int i = 0; i < 3; ++i) {
        const float o = -1.0f + float(i);
        const Color c = i == 1 ? kTankWhite : kPipe;
        if (alongX > 0) s.cylX(mid + vec3(0, 5.5f, o), 0.28f, length, c, 8);
        else s.cylZ(mid + vec3(o, 5.5f, 0), 0.28f, length, c, 8);
    }
}

// Everything is measured from the bay, the spot where the truck stands. The kerbs leave a lane 6
// units wide, well inside the posts.
void gantry(model::Shape& s, vec3 at) {
    // Four posts over the fill bay, a deck with a railing, and the loading arms.
    for (float x : {-4.5f, 4.5f})
        for (float z : {-7.0f, 7.0f}) s.box(at + vec3(x, 3.75f, z), {0.5f, 7.5f, 0.5f}, kYellow);
    s.box(at + vec3(0, 7.7f, 0), {10.0f, 0.4f, 15.0f}, kDarkSteel);
    s.box(at + vec3(0, 8.6f, 0), {10.4f, 0.1f, 15.4f}, kYellow);
    s.box(at + vec3(0, 9.6f, 0), {10.6f, 0.25f, 15.6f}, Color::rgb8(200, 60, 40)); // canopy
    for (float z : {-3.0f, 3.0f}) {
        s.cylY(at + vec3(1.2f, 6.2f, z), 0.18f, 3.0f, kPipe, 8);
        s.boxRotX(at + vec3(1.2f, 4.8f, z - 0.6f), {0.25f, 0.25f, 1.6f}, 30.0f, kDarkSteel);
    }
    s.box(at + vec3(7.0f, 1.5f, 0), {3.0f, 3.0f, 4.0f}, Color::rgb8(230, 230, 226)); // control hut
    // Centred just outside the hut's wall at 5.5, so the pane shows in front of it instead of
    // sharing its plane.
    s.box(at + vec3(5.48f, 1.9f, 0), {0.05f, 1.0f, 2.6f}, kGlass);
    // Kerbs guiding the truck into the bay and a painted stop line.
    for (float x : {-3.2f, 3.2f}) s.box(at + vec3(x, 0.1f, 0), {0.4f, 0.2f, 16.0f}, kYellow);
    // Spans heights 0.02 to 0.04, starting where the yard slab ends, so the paint lies visibly on
    // top.
    s.box(at + vec3(0, 0.03f, 6.0f), {6.0f, 0.02f, 0.4f}, Color::rgb8(240, 240, 240));
}

void office(model::Shape& s, vec3 at) {
    s.box(at + vec3(0, 2.5f, 0), {14.0f, 5.0f, 8.0f}, kBrick);
    s.box(at + vec3(0, 5.2f, 0), {14.6f, 0.4f, 8.6f}, kDarkSteel);
    for (int i = 0; i < 5; ++i) s.box(at + vec3(-5.6f + float(i) * 2.8f, 3.2f, 4.02f), {1.6f, 1.2f, 0.05f}, kGlass);
    s.box(at + vec3(0, 1.2f, 4.02f), {1.6f, 2.4f, 0.05f}, kDarkSteel);
}

} // namespace

eng::Object* buildRefinery(eng::Object* parent) {
    eng::Object* root = eng::createObject("Refinery", parent);
    const vec3 half = kRefineryHalfSize;

    model::Shape yard("RefineryYard");
    yard.box({0, 0.01f, 0}, {half.x * 2.0f, 0.02f, half.z * 2.0f}, kConcrete);
    gantry(yard, kRefineryFillBay);
    office(yard, {-30, 0, 30});
    model::meshObject("Yard", yard.mesh, root);
    // Same offsets and sizes as the posts, hut and office drawn above; the two sets must change
    // together or the truck would hit something other than what is seen.
    for (float x : {-4.5f, 4.5f})
        for (float z : {-7.0f, 7.0f}) model::solidBox(root, kRefineryFillBay + vec3(x, 3.75f, z), {0.5f, 7.5f, 0.5f});
    model::solidBox(root, kRefineryFillBay + vec3(7.0f, 1.5f, 0), {3, 3, 4});
    model::solidBox(root, {-30, 2.5f, 30}, {14, 5, 8});

    model::Shape tanks("StorageTanks");
    const vec3 tankAt[] = {{-34, 0, -20}, {-34, 0, 4}, {-16, 0, -22}, {-16, 0, 6}};
    const float tankR[] = {8.0f, 7.0f, 6.5f, 5.0f}, tankH[] = {12.0f, 11.0f, 10.0f, 9.0f};
    for (int i = 0; i < 4; ++i) {
        storageTank(tanks, tankAt[i], tankR[i], tankH[i]);
        // A square box stands in for the round wall. With a radius of 8 its sides lie 6.8 from the
        // centre and its corners about 9.6.
        model::solidBox(root, tankAt[i] + vec3(0, tankH[i] * 0.5f, 0), vec3(tankR[i] * 1.7f, tankH[i], tankR[i] * 1.7f));
    }
    model::meshObject("Tanks", tanks.mesh, root);

    model::Shape plant("ProcessUnits");
    const vec3 towerAt[] = {{24, 0, -18}, {30, 0, -10}, {22, 0, -6}};
    const float towerR[] = {2.2f, 1.6f, 1.8f}, towerH[] = {30.0f, 24.0f, 18.0f};
    for (int i = 0; i < 3; ++i) {
        tower(plant, towerAt[i], towerR[i], towerH[i]);
        model::solidBox(root, towerAt[i] + vec3(0, towerH[i] * 0.5f, 0), vec3(towerR[i] * 2.4f));
    }
    plant.box({32, 2.0f, 10}, {10, 4, 8}, kSteel);        // heater box
    plant.cylY({32, 9.0f, 10}, 0.9f, 10.0f, kDarkSteel);   // its stack
    pipeRack(plant, {12, 0, -26}, 28.0f, 1.0f);
    pipeRack(plant, {-6, 0, -30}, 44.0f, -1.0f);
    // Flare stack with a guy-wired pole; the flame is its own emissive mesh.
    const vec3 flareAt{40, 0, -30};
    // Tapers from radius 1.2 at the ground to 0.5 at 38, the height from which the flame starts
    // below.
    plant.frustumY(flareAt, 1.2f, 0.5f, 38.0f, kSteel, 10);
    for (float y = 6.0f; y < 38.0f; y += 8.0f) plant.cylY(flareAt + vec3(0, y, 0), 0.9f, 0.12f, kTankBand, 10);
    model::meshObject("Plant", plant.mesh, root);
    model::solidBox(root, {32, 2.0f, 10}, {10, 4, 8});
    model::solidBox(root, flareAt + vec3(0, 19, 0), {2.4f, 38, 2.4f});

    // Emission belongs to the material, so the flame cannot be part of the plant mesh. Its two
    // cones overlap and end in points at heights 42.5 and 44.
    auto flame = eng::Material::create("FlareFlame", Color::rgb8(255, 170, 40));
    flame->emission = Color::rgb8(255, 140, 30);
    model::Shape fire("Flame");
    fire.frustumY(flareAt + vec3(0, 38.0f, 0), 0.7f, 0.0f, 4.5f, Color::white(), 8);
    fire.frustumY(flareAt + vec3(0.3f, 38.0f, 0.2f), 0.45f, 0.0f, 6.0f, Color::rgb8(255, 230, 120), 6);
    eng::createMeshObject("FlareFlame", fire.mesh, flame, root);

    // The gate gap runs from x = -8 to 8 on the +z side, straight ahead of the fill bay, so a
    // truck can leave without turning.
    buildFence(root, {-half.x, 0, -half.z}, {half.x, 0, half.z}, 16.0f);
    return root;
}

} // namespace content::places
