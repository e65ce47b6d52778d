/*
 * Turns a roster index into a low-poly truck, locomotive or tank wagon put together from coloured
 * primitives. The roster entry's model string selects a row of kTrucks or kTrains, and that row's
 * build function fills a Shape whose mesh is hung under a new object. A truck's tank is a separate
 * textured mesh, placed where its build function reports; a train is coloured by its parts alone.
 * Liveries and train meshes are made on first use and cached by the address of the table row,
 * while a truck's meshes are built on each call. Indices are clamped and an empty roster falls
 * back to the first row, so building works before any roster is loaded.
 */
#include "content/vehicles/vehicle_models.h"

#include "content/baked.h"
#include "content/model_kit.h"

#include "engine/core/object.h"
#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/state/roster.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>

namespace content::vehicles {

using eng::Color;
using glm::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

using model::quad;
using model::Shape;
using model::tri;

/// A lying tank with UVs for a livery: u runs once around (0 at the top, 0.25 on the +x side),
/// v along its length; its ends are shallow domes.
std::shared_ptr<eng::Mesh> tankMesh(float rx, float ry, float length, float dome, int segments = 20) {
    auto m = std::make_shared<eng::Mesh>("Tank");
    const float z0 = -length * 0.5f, z1 = length * 0.5f;
    // The angle starts at the top (+y) and turns towards +x, which is what ties u to the sides:
    // with 20 segments, point 5 has an angle of a quarter turn and lands at (rx, 0), so u = 0.25
    // is the +x flank. Different rx and ry give an oval section.
    auto ring = [&](int i, float z) {
        float a = 2 * kPi * float(i) / float(segments);
        return vec3(rx * std::sin(a), ry * std::cos(a), z);
    };
    const Color w = Color::white();
    for (int i = 0; i < segments; ++i) {
        // u1 comes from i + 1 without wrapping, so the last segment runs from 0.95 to 1.0 with 20
        // segments. Wrapping it to 0 would squeeze the whole livery backwards into that one strip.
        float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
        vec3 a = ring(i, z0), b = ring(i, z1), c = ring(i + 1, z1), d = ring(i + 1, z0);
        vec3 mid = (a + c) * 0.5f;
        // The vector after the corners is the outward direction, from the tank's axis to the
        // middle of the segment. The end caps use mostly +z or -z with a fifth of this radial
        // part, since a shallow dome faces nearly along the tank.
        quad(*m, a, b, c, d, vec3(mid.x, mid.y, 0), w, {u0, 0}, {u0, 1}, {u1, 1}, {u1, 0});
        // Domed ends in the livery's base colour (its top line, away from the flank designs).
        vec3 tipF(0, 0, z1 + dome), tipB(0, 0, z0 - dome);
        // The three corners of a cap triangle share this one texture point, so a dome takes a
        // single colour. v = 0.5 also keeps it clear of the grey end bands that liveryHauler
        // paints below 0.03 and above 0.97.
        const glm::vec2 base{0.0f, 0.5f};
        tri(*m, b, c, tipF, vec3(0, 0, 1) + vec3(mid.x, mid.y, 0) * 0.2f, w, base, base, base);
        tri(*m, a, d, tipB, vec3(0, 0, -1) + vec3(mid.x, mid.y, 0) * 0.2f, w, base, base, base);
    }
    return m;
}

eng::Object* meshChild(const char* name, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> mat,
                       eng::Object* parent) {
    return eng::createMeshObject(name, std::move(mesh), std::move(mat), parent);
}

// The material stays white because the parts of a Shape are given their colours as they are added,
// so one material serves a whole body of many colours.
std::shared_ptr<eng::Material> bodyMaterial(const std::string& name) {
    auto m = eng::Material::create(name, Color::white());
    return m;
}

// ---- liveries ----------------------------------------------------------------------------------

// Texture x runs around the tank (0.25 and 0.75 are its flanks), y along it.
using Paint = Color (*)(float u, float v);

// For u in 0..1 the result runs from 0 on a flank to 0.25 at the top and bottom lines. No wrap is
// needed at the seam, as u = 0 and u = 1 both give 0.25. A pattern built on it is symmetric about
// each flank, so both sides of the tank match.
float flank(float u) {
    // Distance (in u) from the nearest flank line.
    return std::min(std::abs(u - 0.25f), std::abs(u - 0.75f));
}

// A broad stripe of 0.07 of the circumference lies on each flank, with a thin line above and below
// it after a gap of 0.01. The stripes are tested before the grey end bands, so they run unbroken
// to the ends of the tank.
Color liveryHauler(float u, float v) {
    const float d = flank(u);
    if (d < 0.035f) return Color::rgb8(206, 36, 30);
    if (d > 0.045f && d < 0.06f) return Color::rgb8(206, 36, 30);
    if (v < 0.03f || v > 0.97f) return Color::rgb8(150, 156, 164);
    return Color::rgb8(214, 219, 226);
}

Color liveryRanger(float u, float v) {
    // Signed offset from the flank on this half of the tank: u = 0.3 and u = 0.8 both give 0.05.
    // The sign is needed, unlike in flank(), because the wave below shifts the stripe to either
    // side. The last case is met only at exactly 0 or 0.5, far from the stripe either way.
    float side = std::abs(u - 0.25f) < 0.25f ? u - 0.25f : (u > 0.5f ? u - 0.75f : u + 0.25f);
    // Two and a half waves over the tank's length, swinging 0.045 of the circumference to each
    // side of the flank line. The tests below then widen outwards from the wave's centre: blue
    // core, white edge, light blue edge.
    float wave = 0.045f * std::sin(v * 2 * kPi * 2.5f);
    float d = std::abs(side - wave);
    if (d < 0.03f) return Color::rgb8(30, 86, 196);
    if (d < 0.04f) return Color::rgb8(250, 250, 250);
    if (d < 0.052f) return Color::rgb8(120, 196, 246);
    if (u > 0.47f && u < 0.53f) return Color::rgb8(170, 176, 186); // underside seam
    return Color::rgb8(244, 246, 250);
}

Color liveryTitan(float u, float v) {
    const float d = flank(u);
    if (d < 0.085f) {
        // Slanted hazard stripes: s grows with both u and v, and the colour flips at each whole
        // number. At u = 0.25, v = 0.1 gives 12.4, which is even and yellow, while v = 0.15 gives
        // 13.6, which is odd and black. u and v are not negative here, so the remainder is 0 or 1.
        float s = u * 40.0f + v * 24.0f;
        return (int(std::floor(s)) % 2 == 0) ? Color::rgb8(246, 196, 22) : Color::rgb8(24, 24, 26);
    }
    if (d < 0.095f) return Color::rgb8(246, 196, 22);
    return Color::rgb8(66, 70, 78);
}

Color liveryFox(float u, float v) {
    // Deterministic camouflage: a few blobs of two colours over sand.
    static const std::array<std::array<float, 4>, 22> blobs = {{
        {0.05f, 0.1f, 0.06f, 0}, {0.2f, 0.3f, 0.08f, 1}, {0.35f, 0.15f, 0.05f, 0}, {0.5f, 0.5f, 0.09f, 1},
        {0.65f, 0.25f, 0.07f, 0}, {0.8f, 0.7f, 0.08f, 1}, {0.9f, 0.2f, 0.06f, 0}, {0.15f, 0.75f, 0.07f, 0},
        {0.3f, 0.6f, 0.06f, 1}, {0.45f, 0.85f, 0.07f, 0}, {0.6f, 0.65f, 0.06f, 0}, {0.72f, 0.9f, 0.05f, 1},
        {0.95f, 0.55f, 0.08f, 1}, {0.1f, 0.45f, 0.05f, 1}, {0.25f, 0.95f, 0.06f, 1}, {0.55f, 0.05f, 0.06f, 1},
        {0.85f, 0.45f, 0.05f, 0}, {0.4f, 0.38f, 0.05f, 0}, {0.7f, 0.45f, 0.04f, 1}, {0.02f, 0.8f, 0.05f, 1},
        {0.62f, 0.95f, 0.05f, 0}, {0.33f, 0.82f, 0.04f, 1},
    }};
    // A row holds the centre in u and v, the radius, and which of the two colours to use. The
    // first row that covers the point wins, so earlier blobs lie over later ones where they
    // overlap.
    for (const auto& b : blobs) {
        // The shorter way round the tank, so blobs continue across the seam: u = 0.98 is 0.07 from
        // a centre at 0.05, not 0.93.
        float du = std::min(std::abs(u - b[0]), 1.0f - std::abs(u - b[0]));
        // Shrinking the distance along v stretches the blobs lengthwise: a radius of 0.08 reaches
        // about 0.145 in v. There is no wrap in v, as the two ends of the tank do not meet.
        float dv = (v - b[1]) * 0.55f;
        if (du * du + dv * dv < b[2] * b[2]) return b[3] > 0.5f ? Color::rgb8(92, 100, 52) : Color::rgb8(124, 92, 58);
    }
    return Color::rgb8(196, 178, 128);
}

// Baked when the project builds, and read only once a truck wearing it is drawn.
std::shared_ptr<eng::Texture> paintLivery(const char* name, Paint paint) {
    // The painting is passed on as a function instead of being run here, so this call by itself
    // need not cost a pass over the pixels. The lambda captures the painter by value and stays
    // valid after this function returns.
    return baked::picture(std::string("vehicle_") + name, name, [paint] {
        const int w = 256, h = 128;
        eng::Bitmap img(w, h);
        // Sampling at pixel centres keeps u and v strictly between 0 and 1: the first column is
        // 0.5 / 256 and the last 255.5 / 256. The painters therefore never meet the seam's exact
        // values.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, paint((float(x) + 0.5f) / w, (float(y) + 0.5f) / h));
        return img;
    });
}

// ---- trucks ------------------------------------------------------------------------------------

const Color kGlass = Color::rgb8(38, 62, 92);
const Color kChassis = Color::rgb8(44, 46, 52);
const Color kChrome = Color::rgb8(214, 218, 224);
// Used for the headlamps of trucks and trains alike and also handed out by lampColor, so a change
// here reaches the callers of that function too.
const Color kLamp = Color::rgb8(255, 240, 190);
const Color kTail = Color::rgb8(200, 30, 30);

// z is the centre of the cross beam. The lamps are set 0.02 further back, which brings their rear
// faces 0.01 beyond the beam's, so the two never share a plane where they overlap.
void truckCommonRear(Shape& s, float z, float width) {
    s.box({0, 0.72f, z}, {width, 0.26f, 0.16f}, kChassis);
    s.box({-width * 0.4f, 0.9f, z - 0.02f}, {0.3f, 0.14f, 0.14f}, kTail);
    s.box({width * 0.4f, 0.9f, z - 0.02f}, {0.3f, 0.14f, 0.14f}, kTail);
}

// Spreads count supports evenly with one at each end: -3.1 to 1.1 with 3 gives -3.1, -1.0 and 1.1.
// The count must be at least 2, since a single support would divide by zero.
void tankSaddles(Shape& s, float y, float from, float to, int count, float width) {
    for (int i = 0; i < count; ++i) {
        float z = from + (to - from) * float(i) / float(count - 1);
        s.box({0, y, z}, {width, 0.42f, 0.26f}, kChassis);
    }
}

void buildHauler(Shape& s, glm::mat4& tankAt) {
    const Color red = Color::rgb8(204, 40, 34), redDark = Color::rgb8(150, 26, 24);
    s.box({0, 0.78f, -0.3f}, {1.2f, 0.3f, 8.0f}, kChassis);
    s.box({0, 0.66f, 3.95f}, {2.5f, 0.38f, 0.22f}, Color::rgb8(70, 72, 78));
    s.box({0, 2.05f, 3.1f}, {2.5f, 2.5f, 1.6f}, red);
    s.wedge({0, 3.55f, 2.9f}, {2.4f, 0.5f, 1.2f}, 0.3f, redDark);
    // Glass, grille and lamps are thin slabs that straddle the cab's front face at z = 3.9.
    // Standing a few centimetres proud keeps them visible and avoids the flicker of two surfaces
    // in one plane.
    s.box({0, 2.6f, 3.91f}, {2.2f, 0.95f, 0.06f}, kGlass);
    for (float x : {-1.26f, 1.26f}) s.box({x, 2.6f, 3.3f}, {0.05f, 0.75f, 0.95f}, kGlass);
    s.box({0, 1.45f, 3.91f}, {1.5f, 0.55f, 0.06f}, Color::rgb8(30, 30, 34));
    for (float x : {-0.95f, 0.95f}) s.box({x, 1.05f, 3.92f}, {0.42f, 0.22f, 0.06f}, kLamp);
    s.box({0, 1.1f, 3.1f}, {2.56f, 0.12f, 1.62f}, redDark); // cab step line
    s.box({0, 2.25f, 2.1f}, {1.0f, 1.2f, 0.4f}, kChassis);  // gap between cab and tank
    for (float x : {-1.0f, 1.0f}) s.box({x, 1.0f, 1.55f}, {0.5f, 0.55f, 0.9f}, kChrome); // fuel tanks
    tankSaddles(s, 1.12f, -3.1f, 1.1f, 3, 2.0f);
    s.box({0, 3.12f, -1.0f}, {0.55f, 0.06f, 4.6f}, Color::rgb8(120, 124, 130)); // walkway
    truckCommonRear(s, -4.2f, 2.4f);
    const Color rim = Color::rgb8(200, 204, 210);
    s.axle(2.75f, 0.55f, 1.05f, 0.38f, rim);
    s.axle(-2.2f, 0.55f, 1.05f, 0.38f, rim, true);
    s.axle(-3.3f, 0.55f, 1.05f, 0.38f, rim, true);
    // The tank's centre must agree with the radius in kTrucks. At height 2.05 with radius 1.05 its
    // underside is at 1.0, sunk into saddles that reach up to 1.33, and its top at 3.1 touches the
    // walkway. Change one and the saddles and walkway have to follow.
    tankAt = glm::translate(glm::mat4(1.0f), vec3(0, 2.05f, -1.0f));
}

void buildRanger(Shape& s, glm::mat4& tankAt) {
    const Color blue = Color::rgb8(34, 88, 186), blueDark = Color::rgb8(22, 56, 126);
    s.box({0, 0.78f, -0.5f}, {1.2f, 0.3f, 8.6f}, kChassis);
    s.wedge({0, 1.6f, 3.4f}, {2.0f, 1.1f, 1.8f}, 0.35f, blue);       // long bonnet
    s.box({0, 1.5f, 4.33f}, {1.6f, 0.75f, 0.08f}, kChrome);            // grille
    for (float x : {-0.82f, 0.82f}) s.box({x, 1.35f, 4.36f}, {0.3f, 0.2f, 0.05f}, kLamp);
    s.box({0, 0.68f, 4.4f}, {2.3f, 0.34f, 0.24f}, kChrome);            // bumper
    for (float x : {-1.05f, 1.05f}) s.wedge({x, 1.15f, 3.3f}, {0.5f, 0.5f, 1.6f}, 0.2f, blueDark); // fenders
    s.box({0, 2.25f, 1.75f}, {2.45f, 2.5f, 1.5f}, blue);
    s.wedge({0, 3.7f, 1.6f}, {2.35f, 0.45f, 1.3f}, 0.35f, blueDark);
    s.box({0, 2.75f, 2.51f}, {2.1f, 0.9f, 0.05f}, kGlass);
    for (float x : {-1.24f, 1.24f}) s.box({x, 2.75f, 1.95f}, {0.05f, 0.75f, 0.8f}, kGlass);
    for (float x : {-1.3f, 1.3f}) s.cylY({x, 2.9f, 0.9f}, 0.1f, 2.6f, kChrome);
    tankSaddles(s, 1.12f, -3.8f, -0.1f, 3, 1.9f);
    truckCommonRear(s, -4.7f, 2.4f);
    const Color rim = Color::rgb8(230, 230, 236);
    s.axle(3.25f, 0.55f, 1.05f, 0.38f, rim);
    s.axle(-2.7f, 0.55f, 1.05f, 0.38f, rim, true);
    s.axle(-3.8f, 0.55f, 1.05f, 0.38f, rim, true);
    // With a length of 4.9 and domes of 0.28 the tank's front tip ends at z = 0.73, short of the
    // cab's back wall at 1.0. A longer tank in kTrucks would have to move back from here.
    tankAt = glm::translate(glm::mat4(1.0f), vec3(0, 2.0f, -2.0f));
}

void buildTitan(Shape& s, glm::mat4& tankAt) {
    const Color yellow = Color::rgb8(242, 188, 28), black = Color::rgb8(28, 28, 30);
    s.box({0, 0.85f, -0.3f}, {1.3f, 0.34f, 8.6f}, black);
    s.box({0, 0.85f, 4.25f}, {2.9f, 0.6f, 0.34f}, black);              // heavy bumper
    s.box({0, 2.35f, 3.25f}, {2.75f, 2.9f, 1.8f}, yellow);
    s.box({0, 3.86f, 3.25f}, {2.8f, 0.14f, 1.9f}, black);
    s.box({0, 3.74f, 4.2f}, {2.6f, 0.1f, 0.25f}, black);                 // sun visor
    // Four roof lamps half a metre apart, centred on the cab: x is -0.75, -0.25, 0.25 and 0.75.
    for (int i = 0; i < 4; ++i) s.box({-0.75f + i * 0.5f, 4.0f, 3.9f}, {0.24f, 0.14f, 0.12f}, kLamp);
    s.box({0, 2.9f, 4.16f}, {2.4f, 1.0f, 0.05f}, kGlass);
    for (float x : {-1.39f, 1.39f}) s.box({x, 2.9f, 3.4f}, {0.05f, 0.8f, 1.0f}, kGlass);
    s.box({0, 1.75f, 4.16f}, {1.9f, 0.7f, 0.06f}, black);
    for (int i = 0; i < 5; ++i) s.box({0, 1.5f + i * 0.12f, 4.2f}, {1.7f, 0.04f, 0.04f}, Color::rgb8(90, 90, 96));
    for (float x : {-1.15f, 1.15f}) s.box({x, 1.2f, 4.18f}, {0.36f, 0.24f, 0.06f}, kLamp);
    s.box({0, 2.4f, 2.15f}, {1.2f, 1.4f, 0.4f}, black);
    tankSaddles(s, 1.2f, -3.4f, 1.0f, 4, 2.2f);
    s.box({0, 3.55f, -1.2f}, {0.6f, 0.06f, 5.0f}, Color::rgb8(110, 112, 118));
    truckCommonRear(s, -4.55f, 2.6f);
    const Color rim = Color::rgb8(230, 180, 30);
    s.axle(3.0f, 0.6f, 1.1f, 0.42f, rim);
    s.axle(1.8f, 0.6f, 1.1f, 0.42f, rim);
    s.axle(-2.5f, 0.6f, 1.1f, 0.42f, rim, true);
    s.axle(-3.65f, 0.6f, 1.1f, 0.42f, rim, true);
    // The larger radius of 1.18 puts the tank's top at 3.48, just under the walkway slab, which
    // starts at 3.52. The saddles are placed higher than the hauler's for the same reason, to meet
    // an underside at 1.12.
    tankAt = glm::translate(glm::mat4(1.0f), vec3(0, 2.3f, -1.2f));
}

void buildFox(Shape& s, glm::mat4& tankAt) {
    const Color olive = Color::rgb8(96, 106, 58), oliveDark = Color::rgb8(66, 74, 40);
    s.box({0, 1.05f, -0.4f}, {1.3f, 0.34f, 8.2f}, oliveDark);
    s.wedge({0, 1.85f, 3.45f}, {2.3f, 1.2f, 1.5f}, 0.25f, olive);   // bonnet
    s.box({0, 1.8f, 4.22f}, {1.8f, 0.8f, 0.08f}, Color::rgb8(36, 38, 30));
    for (int i = 0; i < 6; ++i) s.box({-0.75f + i * 0.3f, 1.8f, 4.27f}, {0.08f, 0.78f, 0.04f}, oliveDark);
    s.box({0, 1.1f, 4.35f}, {2.6f, 0.4f, 0.3f}, oliveDark);          // bull bar
    for (float x : {-1.35f, 1.35f}) s.box({x, 1.7f, 4.3f}, {0.08f, 1.2f, 0.1f}, oliveDark);
    // Angular cab with a raked screen.
    s.hexa({vec3(-1.25f, 1.3f, 1.5f), vec3(1.25f, 1.3f, 1.5f), vec3(1.25f, 1.3f, 2.7f), vec3(-1.25f, 1.3f, 2.7f),
            vec3(-1.15f, 3.5f, 1.55f), vec3(1.15f, 3.5f, 1.55f), vec3(1.15f, 3.5f, 2.25f), vec3(-1.15f, 3.5f, 2.25f)},
           olive);
    s.boxRotX({0, 2.9f, 2.5f}, {2.0f, 0.95f, 0.05f}, -32.0f, kGlass);
    s.box({0, 3.58f, 1.9f}, {0.9f, 0.16f, 0.6f}, oliveDark);            // roof hatch
    s.cylX({0, 3.0f, 1.35f}, 0.62f, 0.3f, Color::rgb8(34, 34, 38), 16);  // spare wheel behind the cab
    // The hub is slightly longer than the tyre around it, 0.34 against 0.3, so its disc shows 0.02
    // on each side instead of being buried.
    s.cylX({0, 3.0f, 1.35f}, 0.3f, 0.34f, olive, 10);
    for (float x : {-1.3f, 1.3f}) s.cylY({x, 3.0f, 1.3f}, 0.08f, 1.6f, Color::rgb8(50, 50, 50));
    tankSaddles(s, 1.45f, -3.6f, -0.2f, 3, 2.0f);
    truckCommonRear(s, -4.5f, 2.5f);
    const Color rim = Color::rgb8(74, 82, 46);
    s.axle(3.3f, 0.72f, 1.12f, 0.55f, rim);
    s.axle(-1.75f, 0.72f, 1.12f, 0.55f, rim);
    s.axle(-3.25f, 0.72f, 1.12f, 0.55f, rim);
    // The tank's front tip comes to z = 0.68, while the spare wheel reaches back to 0.73, so there
    // are only 5 cm to spare in length. The flattened section, 0.95 high against 1.1 wide, puts
    // the top at 3.4.
    tankAt = glm::translate(glm::mat4(1.0f), vec3(0, 2.45f, -1.9f));
}

// The registered truck models: a vehicles file's "model" names one of them.
struct TruckDesign {
    const char* model;
    // Adds the body to the Shape and reports the tank's place through the matrix. The tank itself
    // must not be added there, as buildTruck makes it separately to carry the livery.
    void (*build)(Shape&, glm::mat4&);
    float rx, ry, length; ///< the tank's radii and length
    const char* livery;   ///< the tank's painted texture
    Paint paint;
};
// A roster index does not refer to this order, since rows are found by model name; only the first
// row is special, as the fallback. The rows' addresses are the keys of the livery cache, so the
// table has to stay in place for the whole run.
const TruckDesign kTrucks[] = {
    {"hauler", buildHauler, 1.05f, 1.05f, 5.6f, "LiveryHauler", liveryHauler},
    {"ranger", buildRanger, 1.0f, 1.0f, 4.9f, "LiveryRanger", liveryRanger},
    {"titan", buildTitan, 1.22f, 1.18f, 5.8f, "LiveryTitan", liveryTitan},
    {"desert_fox", buildFox, 1.1f, 0.95f, 4.6f, "LiveryDesertFox", liveryFox},
};

// Works on either table, with the array's size deduced from the argument. Names are compared by
// content and case matters. The result points into the table itself, which lets callers use it as
// an identity, and is null when no row matches.
template <class Design, size_t N>
const Design* designNamed(const Design (&designs)[N], std::string_view model) {
    for (const Design& d : designs)
        if (model == d.model) return &d;
    return nullptr;
}

/// The roster's vehicle `index` (brought into range), or null when the list is empty.
const game::RosterVehicle* rosterEntry(const std::vector<game::RosterVehicle>& list, int index) {
    if (list.empty()) return nullptr;
    // With four entries, index 7 gives the last and -1 the first. The empty list has to be caught
    // before this, because clamping to an upper bound of -1 is undefined. The pointer refers into
    // the list, so use it at once and do not store it across a change of the roster.
    return &list[size_t(std::clamp(index, 0, int(list.size()) - 1))];
}

/// The model that draws truck `index` of the roster (the first one when the roster names none:
/// the roster refuses a model it does not know, so that is a roster still being read).
const TruckDesign& truckDesign(int index) {
    const game::RosterVehicle* v = rosterEntry(game::roster().trucks, index);
    const TruckDesign* d = v ? designNamed(kTrucks, v->model) : nullptr;
    return d ? *d : kTrucks[0];
}

std::shared_ptr<eng::Texture> liveryOf(const TruckDesign& d) {
    // Keyed by design, not by roster index, so two roster entries with the same model share one
    // texture. The lookup inserts an empty pointer the first time, and that is what triggers the
    // painting. There is no lock, so calls must not overlap between threads.
    static std::map<const TruckDesign*, std::shared_ptr<eng::Texture>> painted;
    auto& t = painted[&d];
    if (!t) t = paintLivery(d.livery, d.paint);
    return t;
}

// ---- trains ------------------------------------------------------------------------------------

void bogie(Shape& s, float z, int axles, float spacing, Color frame, Color wheelCol) {
    const float r = 0.46f;
    // The frame extends 0.6 beyond the outer axles: two axles 1.9 apart give a length of 3.1.
    s.box({0, 0.75f, z}, {2.5f, 0.5f, spacing * float(axles - 1) + 1.2f}, frame);
    for (int i = 0; i < axles; ++i) {
        // Centres the axles on z for odd and even counts alike. Three axles 1.5 apart around 3.6
        // land at 2.1, 3.6 and 5.1; two axles 1.9 apart around 3.4 land at 2.45 and 4.35.
        float az = z + spacing * (float(i) - float(axles - 1) * 0.5f);
        // Adding the radius to the height keeps the wheel's lowest point at y = 0.18 whatever r is
        // set to.
        for (float x : {-0.72f, 0.72f}) s.cylX({x, r + 0.18f, az}, r, 0.16f, wheelCol, 14);
        s.cylX({0, r + 0.18f, az}, 0.1f, 1.3f, kChassis, 6);
    }
}

void handrails(Shape& s, float y, float z0, float z1, float halfWidth) {
    for (float x : {-halfWidth, halfWidth}) {
        s.box({x, y, (z0 + z1) * 0.5f}, {0.05f, 0.05f, z1 - z0}, Color::rgb8(230, 210, 60));
        // Six posts at fifths of the length, hanging 0.8 down from the rail. The small tolerance
        // keeps the last post when repeated addition lands just past z1. z1 must be greater than
        // z0: equal ends would make the step zero and the loop endless.
        for (float z = z0; z <= z1 + 1e-3f; z += (z1 - z0) / 5.0f) s.box({x, y - 0.4f, z}, {0.05f, 0.8f, 0.05f}, Color::rgb8(230, 210, 60));
    }
}

void buildRedDiesel(Shape& s) {
    const Color red = Color::rgb8(196, 34, 30), cream = Color::rgb8(240, 226, 190), grey = Color::rgb8(58, 60, 66);
    s.box({0, 1.35f, 0}, {2.9f, 0.36f, 10.8f}, grey);
    s.box({0, 2.45f, -1.1f}, {2.0f, 1.9f, 6.4f}, red);
    for (float x : {-1.01f, 1.01f}) s.box({x, 2.3f, -1.1f}, {0.03f, 0.3f, 6.4f}, cream);
    for (int i = 0; i < 5; ++i) s.box({0, 3.42f, -3.6f + i * 1.2f}, {1.3f, 0.06f, 0.7f}, Color::rgb8(70, 72, 78)); // roof grilles
    s.box({0, 2.8f, 3.25f}, {2.75f, 2.6f, 2.1f}, red);
    s.box({0, 4.15f, 3.25f}, {2.85f, 0.16f, 2.25f}, grey);
    s.box({0, 3.35f, 4.31f}, {2.3f, 0.8f, 0.05f}, kGlass);
    for (float x : {-1.39f, 1.39f}) s.box({x, 3.35f, 3.3f}, {0.05f, 0.8f, 1.3f}, kGlass);
    for (float x : {-1.39f, 1.39f}) s.box({x, 2.2f, 3.25f}, {0.05f, 0.3f, 2.1f}, cream);
    s.box({0, 2.05f, 4.85f}, {1.8f, 1.05f, 1.0f}, red);               // short hood
    s.box({0, 2.2f, 5.36f}, {0.5f, 0.3f, 0.04f}, kLamp);
    s.wedge({0, 1.0f, 5.45f}, {2.6f, 0.5f, 0.3f}, 0.0f, Color::rgb8(230, 190, 30)); // pilot
    s.cylY({0.6f, 4.4f, 2.6f}, 0.07f, 0.4f, kChrome);                // horn
    handrails(s, 2.2f, -4.3f, 2.0f, 1.38f);
    bogie(s, 3.4f, 2, 1.9f, kChassis, Color::rgb8(90, 90, 96));
    bogie(s, -3.4f, 2, 1.9f, kChassis, Color::rgb8(90, 90, 96));
}

void buildBlueExpress(Shape& s) {
    const Color blue = Color::rgb8(28, 76, 168), white = Color::rgb8(240, 244, 250), yellow = Color::rgb8(250, 204, 34);
    s.box({0, 2.45f, -0.8f}, {2.9f, 2.7f, 8.8f}, blue);
    // Streamlined nose in three slices.
    s.hexa({vec3(-1.45f, 1.1f, 3.6f), vec3(1.45f, 1.1f, 3.6f), vec3(1.35f, 1.1f, 5.0f), vec3(-1.35f, 1.1f, 5.0f),
            vec3(-1.45f, 3.8f, 3.6f), vec3(1.45f, 3.8f, 3.6f), vec3(1.2f, 2.6f, 5.0f), vec3(-1.2f, 2.6f, 5.0f)},
           blue);
    // This slice starts on exactly the corners where the previous one ends, at z = 5.0, just as
    // that one starts at the front face of the main body at 3.6. Move a shared corner in both
    // slices or the nose shows a gap.
    s.hexa({vec3(-1.35f, 1.1f, 5.0f), vec3(1.35f, 1.1f, 5.0f), vec3(1.1f, 1.1f, 5.7f), vec3(-1.1f, 1.1f, 5.7f),
            vec3(-1.2f, 2.6f, 5.0f), vec3(1.2f, 2.6f, 5.0f), vec3(0.8f, 1.7f, 5.7f), vec3(-0.8f, 1.7f, 5.7f)},
           yellow);
    s.hexa({vec3(-1.2f, 2.62f, 4.0f), vec3(1.2f, 2.62f, 4.0f), vec3(1.1f, 2.62f, 4.92f), vec3(-1.1f, 2.62f, 4.92f),
            vec3(-1.3f, 3.62f, 3.7f), vec3(1.3f, 3.62f, 3.7f), vec3(1.12f, 2.72f, 4.95f), vec3(-1.12f, 2.72f, 4.95f)},
           kGlass);
    for (float x : {-1.46f, 1.46f}) {
        s.box({x, 2.95f, -0.8f}, {0.04f, 0.55f, 7.6f}, kGlass);     // window band
        s.box({x, 1.9f, -0.2f}, {0.04f, 0.22f, 10.0f}, white);      // stripe
    }
    s.box({0, 3.86f, -0.8f}, {2.2f, 0.14f, 8.0f}, Color::rgb8(150, 156, 168));
    s.box({0, 1.0f, 0}, {2.9f, 0.4f, 9.6f}, Color::rgb8(30, 34, 44)); // skirt
    for (float x : {-0.7f, 0.7f}) s.box({x, 1.45f, 5.62f}, {0.4f, 0.16f, 0.05f}, kLamp);
    bogie(s, 3.2f, 2, 2.0f, kChassis, Color::rgb8(100, 104, 110));
    bogie(s, -3.6f, 2, 2.0f, kChassis, Color::rgb8(100, 104, 110));
}

void buildSteamKing(Shape& s) {
    const Color black = Color::rgb8(34, 34, 38), maroon = Color::rgb8(118, 22, 28), brass = Color::rgb8(206, 164, 60),
                wheelRed = Color::rgb8(186, 30, 28);
    s.box({0, 1.2f, -0.6f}, {2.6f, 0.3f, 10.4f}, black);
    s.cylZ({0, 2.65f, 0.9f}, 1.05f, 5.6f, black, 18);
    s.cylZ({0, 2.65f, 3.95f}, 1.12f, 0.6f, Color::rgb8(60, 60, 66), 18);
    s.cylZ({0, 2.65f, 4.28f}, 0.8f, 0.08f, Color::rgb8(80, 80, 86), 18);
    // The bands are full discs with a radius 0.03 larger than the boiler's, so only their rims
    // show as rings around it.
    for (float z : {-0.8f, 0.9f, 2.6f}) s.cylZ({0, 2.65f, z}, 1.08f, 0.1f, brass, 18); // boiler bands
    s.cylY({0, 4.05f, 3.4f}, 0.32f, 1.2f, black);
    s.cylY({0, 4.7f, 3.4f}, 0.42f, 0.18f, black);
    s.cylY({0, 3.85f, 1.2f}, 0.42f, 0.5f, brass);
    s.sphere({0, 4.1f, 1.2f}, 0.42f, brass);
    s.box({0, 2.95f, -3.0f}, {2.7f, 2.6f, 2.2f}, maroon);
    s.box({0, 4.32f, -3.0f}, {2.9f, 0.14f, 2.5f}, black);
    for (float x : {-1.36f, 1.36f}) s.box({x, 3.4f, -2.9f}, {0.05f, 0.8f, 1.0f}, kGlass);
    s.box({0, 3.4f, -1.89f}, {1.2f, 0.6f, 0.04f}, kGlass);
    for (float x : {-1.2f, 1.2f}) s.box({x, 1.65f, 0.9f}, {0.45f, 0.08f, 6.0f}, black); // running boards
    s.hexa({vec3(-1.3f, 0.3f, 4.9f), vec3(1.3f, 0.3f, 4.9f), vec3(0.3f, 0.3f, 5.9f), vec3(-0.3f, 0.3f, 5.9f),
            vec3(-1.3f, 1.3f, 4.6f), vec3(1.3f, 1.3f, 4.6f), vec3(0.3f, 1.3f, 4.7f), vec3(-0.3f, 1.3f, 4.7f)},
           wheelRed); // cowcatcher
    s.cylZ({0, 3.0f, 4.35f}, 0.22f, 0.2f, kLamp, 10);
    for (float z : {1.7f, 0.0f, -1.7f})
        for (float x : {-1.05f, 1.05f}) {
            // The driving wheels are 1.64 across and 1.7 apart, which leaves 6 cm between
            // neighbours. A larger radius needs wider spacing, and the coupling rod below has to
            // be lengthened with it.
            s.cylX({x, 0.95f, z}, 0.82f, 0.16f, wheelRed, 18);
            // Scaling x instead of adding to it moves the hub outwards on both sides: 1.05 becomes
            // about 1.14 and -1.05 about -1.14, so it stands out from the wheel's outer face.
            s.cylX({x * 1.09f, 0.95f, z}, 0.2f, 0.06f, black, 8);
        }
    // The rods run at axle height just outside the wheels and, at 3.6 long, end 0.1 beyond the
    // outer axles at 1.7 and -1.7. They are part of the one body mesh, so they cannot move on
    // their own.
    for (float x : {-1.18f, 1.18f}) s.box({x, 0.95f, 0.0f}, {0.06f, 0.12f, 3.6f}, kChrome); // coupling rods
    for (float x : {-0.85f, 0.85f}) s.cylX({x, 0.55f, 3.7f}, 0.45f, 0.14f, wheelRed, 14);
    // Tender.
    s.box({0, 2.25f, -5.75f}, {2.6f, 2.1f, 2.9f}, black);
    s.box({0, 3.35f, -5.85f}, {2.2f, 0.2f, 2.4f}, Color::rgb8(20, 20, 22));
    for (float x : {-1.31f, 1.31f}) s.box({x, 2.3f, -5.75f}, {0.03f, 0.18f, 2.9f}, brass);
    bogie(s, -5.75f, 2, 1.5f, black, Color::rgb8(186, 30, 28));
}

void buildFreightTitan(Shape& s) {
    const Color grey = Color::rgb8(118, 124, 136), yellow = Color::rgb8(248, 196, 30), red = Color::rgb8(200, 40, 36);
    s.box({0, 1.35f, 0}, {3.0f, 0.4f, 12.2f}, Color::rgb8(40, 42, 48));
    s.box({0, 2.8f, 0}, {3.0f, 2.6f, 8.2f}, grey);
    for (float zs : {1.0f, -1.0f}) {
        // Multiplying the z values by zs mirrors the cab to the other end. The cab box covers 4.0
        // to 5.8 from the middle, overlapping the main body's end at 4.1 and meeting the nose at
        // 5.8.
        const float zc = zs * 5.0f;
        // Cab with a sloping nose at each end.
        s.box({0, 2.8f, zc - zs * 0.1f}, {3.0f, 2.6f, 1.8f}, yellow);
        s.hexa({vec3(-1.5f, 1.5f, zs * 5.8f), vec3(1.5f, 1.5f, zs * 5.8f), vec3(1.4f, 1.5f, zs * 6.3f),
                vec3(-1.4f, 1.5f, zs * 6.3f), vec3(-1.5f, 2.6f, zs * 5.8f), vec3(1.5f, 2.6f, zs * 5.8f),
                vec3(1.4f, 2.3f, zs * 6.3f), vec3(-1.4f, 2.3f, zs * 6.3f)},
               yellow);
        s.box({0, 3.45f, zs * 5.82f}, {2.5f, 0.85f, 0.05f}, kGlass);
        for (float x : {-0.9f, 0.9f}) s.box({x, 2.0f, zs * 6.31f}, {0.4f, 0.18f, 0.05f}, kLamp);
        for (float x : {-1.51f, 1.51f}) s.box({x, 3.4f, zc}, {0.04f, 0.7f, 0.9f}, kGlass);
    }
    for (float x : {-1.51f, 1.51f}) s.box({x, 2.1f, 0}, {0.04f, 0.34f, 12.0f}, red);
    for (int i = 0; i < 3; ++i) {
        s.cylY({0, 4.15f, -2.4f + i * 2.4f}, 0.62f, 0.12f, Color::rgb8(50, 52, 58), 14);
        s.cylY({0, 4.22f, -2.4f + i * 2.4f}, 0.2f, 0.06f, Color::rgb8(150, 150, 156), 8);
    }
    s.box({0, 4.12f, 0}, {2.4f, 0.06f, 8.2f}, Color::rgb8(96, 100, 110));
    bogie(s, 3.6f, 3, 1.5f, kChassis, Color::rgb8(92, 92, 98));
    bogie(s, -3.6f, 3, 1.5f, kChassis, Color::rgb8(92, 92, 98));
}

// Each train's wagons carry its colours: tank, underframe and the accent of its stripe and dome.
struct WagonColours {
    Color tank, frame, accent;
};

// The registered train models: a vehicles file's "model" names one of them.
struct TrainDesign {
    const char* model;
    void (*build)(Shape&);
    WagonColours wagons;
    float length; ///< buffer to buffer along z
};
// The lengths are entered by hand, not measured from the meshes, so a reshaped locomotive needs
// its number updated: red_diesel's 11.2 is twice the 5.6 its pilot reaches. The first row is the
// fallback when the roster gives no known model.
const TrainDesign kTrains[] = {
    {"red_diesel", buildRedDiesel, {Color::rgb8(40, 40, 46), Color::rgb8(58, 60, 66), Color::rgb8(196, 34, 30)}, 11.2f},
    {"blue_express", buildBlueExpress, {Color::rgb8(206, 212, 222), Color::rgb8(30, 34, 44), Color::rgb8(28, 76, 168)}, 11.0f},
    {"steam_king", buildSteamKing, {Color::rgb8(34, 34, 38), Color::rgb8(34, 34, 38), Color::rgb8(206, 164, 60)}, 13.2f},
    {"freight_titan", buildFreightTitan, {Color::rgb8(118, 124, 136), Color::rgb8(40, 42, 48), Color::rgb8(248, 196, 30)}, 12.8f},
};

const TrainDesign& trainDesign(int index) {
    const game::RosterVehicle* v = rosterEntry(game::roster().trains, index);
    const TrainDesign* d = v ? designNamed(kTrains, v->model) : nullptr;
    return d ? *d : kTrains[0];
}

std::string trainName(int index) {
    const game::RosterVehicle* v = rosterEntry(game::roster().trains, index);
    // The name comes from the roster and not from the design, so two entries sharing a model still
    // give differently named objects. The fixed name appears only while the roster has no trains.
    return v ? v->name : "Train";
}

} // namespace

// Looks only in the design table and never at the roster, so it can be asked about a model name
// while the roster is still being filled.
bool hasTruckModel(std::string_view model) { return designNamed(kTrucks, model) != nullptr; }
bool hasTrainModel(std::string_view model) { return designNamed(kTrains, model) != nullptr; }

WeaponDetails detailsOf(const game::RosterVehicle& v) {
    // The values are matched by position, so their order must follow the fields of WeaponDetails.
    // An entry needs at least four stats.
    return {v.title, v.tag, v.stats[0], v.stats[1], v.stats[2], v.stats[3]};
}

std::vector<std::shared_ptr<eng::Texture>> truckLiveries() {
    std::vector<std::shared_ptr<eng::Texture>> out;
    // The result follows the roster's order, so element i belongs to truck i. Entries with the
    // same model repeat the same texture, and an empty roster gives an empty list.
    for (int i = 0; i < int(game::roster().trucks.size()); ++i) out.push_back(liveryOf(truckDesign(i)));
    return out;
}

std::shared_ptr<eng::Material> playerTruckLivery() {
    // Made on the first call and kept, so the livery is chosen from the roster as it stands then;
    // a roster loaded later does not change it. All callers share this one material, and giving it
    // another texture repaints everything that uses it.
    static const std::shared_ptr<eng::Material> m = [] {
        auto mat = eng::Material::create("PlayerTruckTank", Color::white());
        mat->mainTexture = liveryOf(truckDesign(0));
        return mat;
    }();
    return m;
}

eng::Object* buildTruck(int index, eng::Object* parent) {
    const TruckDesign& d = truckDesign(index);
    const game::RosterVehicle* v = rosterEntry(game::roster().trucks, index);
    eng::Object* root = eng::createObject(v ? v->name : "Truck", parent);
    Shape body("Vehicle");
    glm::mat4 tankAt(1.0f);
    // Must run before the tank is placed, since it fills in both the body and tankAt.
    d.build(body, tankAt);
    meshChild("Body", body.mesh, bodyMaterial("TruckBody"), root);
    auto tankMat = eng::Material::create("TruckTank", Color::white());
    tankMat->mainTexture = liveryOf(d);
    eng::Object* tank = meshChild("Tank", tankMesh(d.rx, d.ry, d.length, 0.28f), tankMat, root);
    // Only the matrix's translation column is used, for the hauler (0, 2.05, -1.0). A rotation or
    // scale set by a build function would be dropped here.
    tank->transform.setLocalPosition(vec3(tankAt[3]));
    return root;
}

namespace {

// Nominal length, as returned by tankWagonLength. The couplers reach 5.95 from the middle, past
// half of this length at 5.5, so those of wagons set this far apart overlap.
constexpr float kWagonLength = 11.0f;

// All wagons share this geometry and differ only in colour. The tank is plain coloured and carries
// no livery, so it can be part of the same mesh as the underframe.
void buildTankWagonShape(Shape& s, const WagonColours& c) {
    s.box({0, 1.3f, 0}, {2.7f, 0.34f, 10.6f}, c.frame);                     // underframe
    for (float z : {-5.45f, 5.45f}) s.box({0, 1.2f, z}, {2.2f, 0.4f, 0.3f}, c.frame); // headstocks
    for (float z : {-5.7f, 5.7f}) s.cylZ({0, 1.2f, z}, 0.12f, 0.5f, kChrome, 8);    // couplers
    s.cylZ({0, 2.75f, 0}, 1.35f, 9.4f, c.tank, 20);
    for (float z : {-4.75f, 4.75f}) s.cylZ({0, 2.75f, z}, 1.2f, 0.2f, c.tank, 20); // tank ends
    for (float x : {-1.36f, 1.36f}) s.box({x, 2.75f, 0}, {0.04f, 0.36f, 9.0f}, c.accent); // stripe
    s.cylY({0, 4.2f, 0}, 0.6f, 0.35f, c.accent, 14);                         // dome
    s.cylY({0, 4.42f, 0}, 0.35f, 0.1f, kChrome, 10);
    s.box({0, 4.15f, 0}, {0.9f, 0.05f, 3.0f}, Color::rgb8(90, 92, 100));     // walkway
    for (float z : {-1.2f, 1.2f}) s.box({1.45f, 2.6f, z}, {0.05f, 2.6f, 0.05f}, kChrome); // ladder
    for (float x : {-1.0f, 1.0f}) s.box({x, 1.7f, 0}, {0.25f, 0.5f, 8.2f}, c.frame);      // cradles
    for (float z : {-2.4f, 0.0f, 2.4f}) s.box({0, 1.55f, z}, {2.4f, 0.45f, 0.3f}, c.frame);
    bogie(s, 3.7f, 2, 1.8f, kChassis, Color::rgb8(90, 90, 96));
    bogie(s, -3.7f, 2, 1.8f, kChassis, Color::rgb8(90, 90, 96));
}

// Built once per model and shared by every copy, in the menu and in play.
const std::shared_ptr<eng::Mesh>& locomotiveMesh(const TrainDesign& d) {
    // The returned reference stays valid as more designs are added, because a std::map does not
    // move its elements. The mesh is shared between locomotives of a design, so editing it for one
    // would change the others.
    static std::map<const TrainDesign*, std::shared_ptr<eng::Mesh>> meshes;
    auto& m = meshes[&d];
    if (!m) {
        Shape body("Vehicle");
        d.build(body);
        m = body.mesh;
    }
    return m;
}

const std::shared_ptr<eng::Mesh>& tankWagonMesh(const TrainDesign& d) {
    // Kept per train design even though the shape is the same, because the colours are built into
    // the mesh.
    static std::map<const TrainDesign*, std::shared_ptr<eng::Mesh>> meshes;
    auto& m = meshes[&d];
    if (!m) {
        Shape body("TankWagon");
        buildTankWagonShape(body, d.wagons);
        m = body.mesh;
    }
    return m;
}

} // namespace

Color lampColor() { return kLamp; }

// The index is clamped like that of buildLocomotive, so the length always belongs to the model
// that would be built for the same index.
float locomotiveLength(int index) { return trainDesign(index).length; }
float tankWagonLength() { return kWagonLength; }

eng::Object* buildLocomotive(int index, eng::Object* parent) {
    eng::Object* root = eng::createObject(trainName(index), parent);
    meshChild("Body", locomotiveMesh(trainDesign(index)), bodyMaterial("TrainBody"), root);
    return root;
}

// The index is that of the train, not of the wagon within it: it selects whose colours the wagon
// wears.
eng::Object* buildTankWagon(int index, eng::Object* parent) {
    eng::Object* root = eng::createObject("TankWagon", parent);
    meshChild("Body", tankWagonMesh(trainDesign(index)), bodyMaterial("WagonBody"), root);
    return root;
}

eng::Object* buildTrain(int index, eng::Object* parent) {
    eng::Object* root = buildLocomotive(index, parent);
    eng::Object* track = meshChild("Track", eng::meshes::rails(14.0f), bodyMaterial("Track"), root);
    // The shift is half the length of the rails, so the two numbers must change together. The
    // track is a child of the locomotive and moves with it, which suits a standing display and not
    // a train running over other track.
    track->transform.setLocalPosition({0, 0, -7.0f});
    return root;
}

} // namespace content::vehicles
