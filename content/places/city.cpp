#include "content/places/city.h"

#include "content/model_kit.h"
#include "content/places/lamps.h"
#include "content/places/street_car.h"
#include "engine/core/object.h"
#include "engine/render/mesh_builders.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <array>
#include <cmath>
#include <cstdint>

namespace content::places {

using eng::Color;
using glm::vec3;

namespace {

const Color kPavement = Color::rgb8(176, 172, 164);
const Color kKerb = Color::rgb8(140, 136, 130);
const Color kGlass = Color::rgb8(52, 78, 108);
const Color kGlassLit = Color::rgb8(120, 150, 170);
const Color kRoofGrey = Color::rgb8(96, 98, 104);

const std::array<Color, 8> kFacades = {Color::rgb8(232, 206, 160), Color::rgb8(196, 120, 84), Color::rgb8(168, 190, 210),
                                       Color::rgb8(240, 232, 212), Color::rgb8(130, 150, 186), Color::rgb8(226, 184, 104),
                                       Color::rgb8(190, 96, 80),   Color::rgb8(120, 168, 146)};

// A small deterministic generator: the same seed gives the same block on every run.
struct Dice {
    uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        return float((s >> 8) & 0xFFFF) / 65535.0f;
    }
};

// A block and its far form: in full fog only the skyline shows, so the far one keeps the masses
// and what stands on the roofs, and leaves out windows, pavements and lamps.
struct Block {
    model::Shape near{"CityBlock"}, far{"CityBlockFar"};
    void box(vec3 c, vec3 size, Color col) {
        near.box(c, size, col);
        far.box(c, size, col);
    }
};

void tower(Block& b, eng::Object* root, vec3 c, vec3 size, Color facade, Dice& dice) {
    model::Shape& s = b.near;
    b.box(c + vec3(0, size.y * 0.5f, 0), size, facade);
    b.box(c + vec3(0, size.y + 0.3f, 0), size + vec3(0.4f, 0.6f, 0.4f), kRoofGrey);
    model::solidBox(root, c + vec3(0, size.y * 0.5f, 0), size);
    // Window rows on all four sides, one storey every 3.2 units.
    const int floors = int(size.y / 3.2f);
    for (int f = 0; f < floors; ++f) {
        const float y = 2.0f + float(f) * 3.2f;
        if (y > size.y - 1.0f) break;
        const Color g = (dice.next() < 0.25f) ? kGlassLit : kGlass;
        for (float sx : {-1.0f, 1.0f}) s.box(c + vec3(sx * (size.x * 0.5f + 0.02f), y, 0), {0.05f, 1.4f, size.z - 2.0f}, g);
        for (float sz : {-1.0f, 1.0f}) s.box(c + vec3(0, y, sz * (size.z * 0.5f + 0.02f)), {size.x - 2.0f, 1.4f, 0.05f}, g);
    }
    // Something on the roof: a water tank or plant boxes.
    if (dice.next() < 0.5f) {
        s.cylY(c + vec3(size.x * 0.2f, size.y + 2.2f, 0), 1.2f, 2.2f, Color::rgb8(120, 90, 60), 10);
        b.far.cylY(c + vec3(size.x * 0.2f, size.y + 2.2f, 0), 1.2f, 2.2f, kRoofGrey, 6);
        for (float dx : {-0.8f, 0.8f}) b.box(c + vec3(size.x * 0.2f + dx, size.y + 0.9f, 0), {0.2f, 1.2f, 0.2f}, kRoofGrey);
    } else {
        b.box(c + vec3(-size.x * 0.2f, size.y + 1.2f, size.z * 0.15f), {3.0f, 1.2f, 2.0f}, Color::rgb8(200, 200, 200));
    }
}

} // namespace

eng::Object* buildCityBlock(eng::Object* parent, int seed) {
    eng::Object* root = eng::createObject("CityBlock", parent);
    Dice dice{uint32_t(seed) * 2654435761u + 17u};
    Block b;
    model::Shape& s = b.near;
    const float half = kCityBlockSize * 0.5f;
    s.box({0, 0.1f, 0}, {kCityBlockSize, 0.2f, kCityBlockSize}, kPavement);
    s.box({0, 0.09f, 0}, {kCityBlockSize + 0.4f, 0.18f, kCityBlockSize + 0.4f}, kKerb);
    b.far.box({0, 0.1f, 0}, {kCityBlockSize, 0.2f, kCityBlockSize}, kPavement); // the ground under it
    // Four lots; one of them sometimes split in two narrow buildings, sometimes a small park.
    const float lot = (kCityBlockSize - 8.0f) * 0.5f; // 3 units of pavement round the edge, 2 between
    for (int i = 0; i < 4; ++i) {
        const vec3 c((i % 2 == 0 ? -1.0f : 1.0f) * (lot * 0.5f + 1.0f), 0.2f, (i / 2 == 0 ? -1.0f : 1.0f) * (lot * 0.5f + 1.0f));
        const float roll = dice.next();
        const Color facade = kFacades[size_t(dice.next() * 7.99f)];
        if (roll < 0.15f) {
            s.box(c + vec3(0, 0.05f, 0), {lot, 0.1f, lot}, Color::rgb8(96, 150, 80)); // park
            for (int t = 0; t < 4; ++t) {
                const vec3 p = c + vec3((t % 2 ? 1.0f : -1.0f) * lot * 0.25f, 0, (t / 2 ? 1.0f : -1.0f) * lot * 0.25f);
                s.cylY(p + vec3(0, 1.2f, 0), 0.25f, 2.4f, Color::rgb8(110, 80, 50), 6);
                s.sphere(p + vec3(0, 3.6f, 0), 2.0f, Color::rgb8(70, 130, 60));
                b.far.append(eng::meshes::sphere(2.0f, 6, 4, kRoofGrey), glm::translate(glm::mat4(1.0f), p + vec3(0, 3.6f, 0)));
            }
        } else if (roll < 0.4f) {
            const float h1 = 8.0f + dice.next() * 14.0f, h2 = 8.0f + dice.next() * 14.0f;
            tower(b, root, c + vec3(-lot * 0.25f, 0, 0), {lot * 0.5f - 1.0f, h1, lot}, facade, dice);
            tower(b, root, c + vec3(lot * 0.25f, 0, 0), {lot * 0.5f - 1.0f, h2, lot}, kFacades[size_t(dice.next() * 7.99f)], dice);
        } else {
            const float h = 10.0f + dice.next() * (roll > 0.85f ? 36.0f : 16.0f);
            tower(b, root, c, {lot, h, lot}, facade, dice);
        }
    }
    // Street lamps at the corners, and halfway along each side with an arm over the street.
    for (float x : {-half + 1.0f, half - 1.0f})
        for (float z : {-half + 1.0f, half - 1.0f}) {
            s.box({x, 2.7f, z}, {0.15f, 5.0f, 0.15f}, Color::rgb8(60, 62, 66));
            s.box({x, 5.2f, z}, {0.5f, 0.2f, 0.5f}, Color::rgb8(250, 236, 180));
            lampAt(root, {x, 5.08f, z}, 4.9f, 6.0f);
        }
    for (int side = 0; side < 4; ++side) {
        const float yaw = 90.0f * float(side); // 0: the +z side, arm reaching out over its street
        const float r = glm::radians(yaw);
        const vec3 out(std::sin(r), 0, std::cos(r));
        streetLamp(s, root, out * (half - 0.8f) + vec3(0, 0.2f, 0), yaw, 6.3f);
    }
    // Cars parked in bays along two sides of the block, nose to tail.
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 3; ++i) {
            if (dice.next() < 0.35f) continue;
            const vec3 at(sign * (half - 1.9f), 0.2f, -12.0f + float(i) * 12.0f);
            parkedCar(s, at, 0.0f, kCarPaints[size_t(dice.next() * 5.99f)]);
            model::solidBox(root, at + vec3(0, 0.75f, 0), {1.8f, 1.5f, 4.2f});
        }
    }
    model::meshObject("BlockMesh", s.mesh, root, b.far.mesh);
    return root;
}

eng::Object* buildFuelStation(eng::Object* parent) {
    eng::Object* root = eng::createObject("FuelStation", parent);
    model::Shape s("FuelStation");
    const Color red = Color::rgb8(206, 40, 34), white = Color::rgb8(240, 240, 236), grey = Color::rgb8(70, 70, 74);
    s.box({-2.0f, 0.02f, 0}, {26.0f, 0.04f, 30.0f}, Color::rgb8(150, 150, 150));
    for (float x : {-6.0f, 6.0f})
        for (float z : {-6.0f, 6.0f}) {
            s.box({x, 3.2f, z}, {0.5f, 6.4f, 0.5f}, white);
            model::solidBox(root, {x, 3.2f, z}, {0.5f, 6.4f, 0.5f});
        }
    // The canopy: a red fascia round a white roof, lights under it.
    s.box({0, 6.7f, 0}, {16.0f, 0.8f, 16.0f}, white);
    s.box({0, 6.7f, 0}, {16.1f, 0.4f, 16.1f}, red);
    for (float x : {-4.0f, 4.0f})
        for (float z : {-4.0f, 4.0f}) {
            s.box({x, 6.28f, z}, {1.6f, 0.06f, 0.6f}, Color::rgb8(250, 246, 230));
            lampAt(root, {x, 6.24f, z}, 6.2f, 5.0f);
        }
    // Two pump islands either side of the bay: a kerbed island, the pump with its display and
    // price panel, a hose to the nozzle on its side, a bollard at each end.
    for (float x : {-3.6f, 3.6f}) {
        s.box({x, 0.12f, 0}, {1.4f, 0.24f, 9.0f}, Color::rgb8(200, 196, 186));
        for (float z : {-2.0f, 2.0f}) {
            s.box({x, 1.05f, z}, {0.9f, 1.7f, 1.3f}, white);
            s.box({x, 1.95f, z}, {0.95f, 0.3f, 1.35f}, red);
            const float face = x < 0 ? 1.0f : -1.0f; // towards the bay
            s.box({x + face * 0.46f, 1.45f, z}, {0.04f, 0.45f, 0.9f}, Color::rgb8(30, 40, 50)); // display
            s.box({x + face * 0.46f, 0.9f, z}, {0.04f, 0.5f, 0.9f}, Color::rgb8(220, 220, 210));
            s.box({x + face * 0.5f, 1.15f, z + 0.45f}, {0.12f, 0.3f, 0.12f}, grey); // nozzle in its holster
            s.box({x + face * 0.52f, 0.6f, z + 0.45f}, {0.06f, 0.8f, 0.06f}, Color::rgb8(30, 30, 32)); // hose
            model::solidBox(root, {x, 1.0f, z}, {0.9f, 2.0f, 1.3f});
        }
        for (float z : {-4.2f, 4.2f}) s.cylY({x, 0.6f, z}, 0.12f, 0.9f, Color::rgb8(230, 190, 30), 6);
    }
    // Shop at the back, with the price sign on a pole by the road.
    s.box({-12.0f, 2.2f, 0}, {6.0f, 4.4f, 14.0f}, white);
    s.box({-8.98f, 2.0f, 0}, {0.05f, 2.2f, 8.0f}, Color::rgb8(60, 90, 120));
    s.box({-12.0f, 4.5f, 0}, {6.4f, 0.4f, 14.4f}, red);
    model::solidBox(root, {-12.0f, 2.2f, 0}, {6, 4.4f, 14});
    s.box({10.0f, 4.0f, -12.0f}, {0.4f, 8.0f, 0.4f}, grey);
    s.box({10.0f, 8.4f, -12.0f}, {0.4f, 2.6f, 3.6f}, red);
    s.box({10.0f, 8.4f, -12.0f}, {0.45f, 1.2f, 2.8f}, white);
    lampAt(root, {-8.6f, 4.1f, 0}, 4.0f, 5.0f); // over the shop door
    model::meshObject("FuelStationMesh", s.mesh, root);
    return root;
}

} // namespace content::places
