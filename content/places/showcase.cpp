/*
 * Lays out the place pieces on one terrain and gives the camera a set of fixed views of them. The
 * route lines are made first because they serve twice: the terrain keeps the ground flat along
 * them, and the rails and roads are then built on the same lines. Buildings are created under the
 * world object and then moved to spots that the flat yards also cover. The camera comes last, with
 * a behaviour that moves it between views on key presses.
 */
#include "content/places/showcase.h"

#include "content/daylight.h"
#include "content/places/army_camp.h"
#include "content/places/city.h"
#include "content/places/dummy_train.h"
#include "content/places/refinery.h"
#include "content/places/road.h"
#include "content/places/station.h"
#include "content/places/terrain.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <array>

namespace content {

namespace {

using eng::Color;
using glm::vec3;

struct View {
    vec3 eye, at;
};

// The order is the key order: the first entry belongs to key 1 and is also the opening view.
const std::array<View, 8> kViews = {{
    {{30, 14, 70}, {0, 4, 0}},          // refinery from its gate
    {{-14, 5, 18}, {0, 3, -4}},         // the loading gantry up close
    {{190, 12, -40}, {150, 2, 10}},     // station and platform
    {{130, 6, 60}, {144, 2, 30}},       // the parked train on its siding
    {{-150, 18, 60}, {-200, 6, 0}},     // city blocks
    {{-100, 6, -100}, {-120, 2, -120}}, // fuel station
    {{30, 20, 270}, {0, 2, 200}},       // army camp from outside its gate
    {{0, 60, -250}, {0, 10, 0}},        // the whole ground with hills
}};

// Moves the object it sits on, so it belongs on the camera itself.
class ShowcaseViews : public eng::Behaviour<ShowcaseViews> {
public:
    void start() override { show(0); }
    void update() override {
        // Counts up from Num1, which relies on the digit keys having consecutive values and on
        // there being no more views than digit keys.
        for (int i = 0; i < int(kViews.size()); ++i)
            if (eng::Input::getKeyDown(eng::Key(int(eng::Key::Num1) + i))) show(i);
    }
    void show(int i) {
        // The position is set before the aim, since the direction to the target depends on where
        // the eye stands.
        object()->transform.setPosition(kViews[size_t(i)].eye);
        object()->transform.lookAt(kViews[size_t(i)].at);
    }
};

} // namespace

void buildPlacesShowcase(eng::Scene& scene) {
    applyDaylight({.ambientSky = Color::rgb8(172, 200, 228), .ambientEquator = Color::rgb8(150, 160, 150),
                   .ambientGround = Color::rgb8(96, 92, 80), .ambientIntensity = 0.72f,
                   .skyTop = Color::rgb8(70, 140, 218), .horizon = Color::rgb8(206, 228, 244), .fogStart = 120,
                   .fogEnd = 600, .sunEuler = {50, -30, 0}, .sunIntensity = 0.82f},
                  "ShowcaseSky");
    using namespace places;
    const Polyline rail = {{150, 0, -400}, {150, 0, 400}};
    // The last point is the station's forecourt: the station stands at x = 150 and its forecourt
    // lies 32 further, at 182.
    const Polyline road = roundCorners({{0, 0, 38}, {0, 0, 100}, {100, 0, 100}, {182, 0, 100}, {182, 0, 0}}, 14.0f);
    const Polyline cityRoad = roundCorners({{0, 0, 100}, {-120, 0, 100}, {-120, 0, -120}}, 14.0f);
    const Polyline campRoad = {{0, 0, 100}, {0, 0, 232}};
    TerrainShape t;
    t.halfSize = 500;
    // A half width of 14 leaves 9.5 units of flat ground beyond each edge of a 9 unit road. The
    // single points are round yards; move one together with the building placed on it.
    t.flats = {{rail, 20}, {road, 14}, {cityRoad, 14}, {campRoad, 14}, {{{0, 0, 0}}, 70}, {{{-200, 0, 0}}, 100},
               {{{0, 0, 200}}, 60}, {{{-120, 0, -120}}, 30}};
    eng::Object* world = scene.createObject("World");
    buildTerrain(world, t);
    buildRails(world, rail);
    buildRoad(world, road, 9.0f);
    buildRoad(world, cityRoad, 9.0f);
    buildRoad(world, campRoad, 9.0f);
    buildRefinery(world);
    eng::Object* station = buildStation(world);
    station->transform.setPosition({150, 0, 0});
    eng::Object* parked = buildParkedTrain(world, 0);
    // The parking spot is in the station's space, so the station's position is added: the train's
    // front ends up at (144.5, 0, 30).
    parked->transform.setPosition(vec3(150, 0, 0) + kSidingParking);
    for (int i = 0; i < 9; ++i) {
        eng::Object* b = buildCityBlock(world, i);
        // Three by three blocks around (-200, 0), with i % 3 choosing the column and i / 3 the
        // row: block 5 stands one pitch to +x in the middle row.
        b->transform.setPosition({-200.0f + float(i % 3 - 1) * (kCityBlockSize + 12.0f), 0, float(i / 3 - 1) * (kCityBlockSize + 12.0f)});
    }
    for (int i = 0; i < 4; ++i) {
        // One and a half pitches from the centre, so the four streets each way run at -1.5, -0.5,
        // 0.5 and 1.5 pitches, midway between block centres and around the outside.
        const float o = (kCityBlockSize + 12.0f) * 1.5f;
        buildRoad(world, {{-200.0f - o + float(i) * (kCityBlockSize + 12.0f), 0, -o}, {-200.0f - o + float(i) * (kCityBlockSize + 12.0f), 0, o}}, 9.0f);
        buildRoad(world, {{-200.0f - o, 0, -o + float(i) * (kCityBlockSize + 12.0f)}, {-200.0f + o, 0, -o + float(i) * (kCityBlockSize + 12.0f)}}, 9.0f);
    }
    buildFuelStation(world)->transform.setPosition({-120, 0, -120});
    buildArmyCamp(world)->transform.setPosition({0, 0, 200});

    eng::Object* cam = scene.createObject("Main Camera");
    auto* c = cam->addComponent<eng::Camera>();
    // Beyond the fog's end at 600, so things fade out before they are clipped.
    c->farClipPlane = 900.0f;
    cam->addComponent<ShowcaseViews>();
}

} // namespace content
