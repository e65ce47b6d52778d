#include "content/gameplay/gameplay_scene.h"

#include "content/audio/sounds.h"
#include "content/daylight.h"
#include "content/gameplay/level_panels.h"
#include "content/hud/hud_canvas.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_loader.h"
#include "content/levels/piece_registry.h"
#include "content/levels/registrations.h"
#include "content/places/lamps.h"
#include "content/vehicles/tanker_truck.h"
#include "content/vehicles/vehicle_models.h"
#include "content/weather/weather_effect.h"
#include "content/weather/wet_roads.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicles/cameras.h"
#include "game/audio/audio_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/enable_camera.h"
#include "game/level/directional_arrow.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/state/progress.h"
#include "game/util/take_screenshot.h"
#include "game/util/weather_change.h"

#include <algorithm>

namespace content {

namespace {

using levels::LevelBuild;
using levels::LevelEntry;

// The camera the player chose on the settings screen: the rigs' orbit instead of their chase.
bool orbitChosen() { return game::Progress::get(game::saved::cameraChoice) == 1; }

eng::Object* buildCameraRig(eng::Scene& scene, eng::Object* truck) {
    eng::Object* cam = scene.createObject("Main Camera");
    cam->transform.setPosition(truck->transform.position() + glm::vec3(0, 5, -13));
    auto* camera = cam->addComponent<eng::Camera>();
    camera->farClipPlane = 900.0f;
    cam->addComponent<eng::AudioListener>();
    auto* chase = cam->addComponent<eng::VehicleCamera>();
    // The truck sits above the speed read-out, with the road ahead over it.
    chase->distance = 13.0f;
    chase->height = 5.0f;
    chase->lookAtHeight = 0.8f;
    cam->addComponent<eng::OrbitCamera>();
    // The train's rig, on the locomotive: from above the first wagons, looking past the
    // locomotive down the line, turning with it through curves. Orbiting stays above the wagons
    // and clear of the locomotive.
    auto* controller = cam->addComponent<CameraController>();
    controller->changeCameraKey = eng::Input::bindingKeys(eng::buttons::Camera)[0];
    controller->smoothFollowSettings.distance = 30.0f;
    controller->smoothFollowSettings.height = 12.5f;
    controller->smoothFollowSettings.viewHeightRatio = 0.1f;
    controller->smoothFollowSettings.lookAhead = 22.0f;
    controller->orbitSettings.distance = 26.0f;
    controller->orbitSettings.minDistance = 16.0f;
    controller->orbitSettings.minVerticalAngle = 12.0f;
    if (orbitChosen()) controller->mode = controller->m_prevMode = CameraController::Mode::MouseOrbit;
    return cam;
}

/// The objective marker: a tall translucent beacon the triggers move onto the current objective;
/// it glows where the lamps are lit.
eng::Object* buildMarker(eng::Scene& scene, bool glowing) {
    eng::Object* m = scene.createObject("Elemental");
    auto glow = eng::Material::create("MarkerGlow", eng::Color(1.0f, 0.78f, 0.1f, 0.45f));
    if (glowing) glow->emission = eng::Color(0.7f, 0.52f, 0.05f);
    eng::createMeshObject("Beam", eng::meshes::cylinder(2.5f, 16.0f, 16), glow, m)->transform.setLocalPosition({0, 8, 0});
    m->transform.setPosition({0, -1000, 0}); // out of sight until the first objective
    return m;
}

/// A 3D arrow above a vehicle; it turns about the vertical axis towards the objective. The
/// model lifts its head so the chase camera, close behind and barely above, sees its face.
eng::Object* buildArrow(eng::Object* parent, float height, bool glowing) {
    eng::Object* a = eng::createObject("DirectionalArrow", parent);
    a->transform.setLocalPosition({0.0f, height, 0.0f});
    eng::Object* model = eng::createObject("Model", a);
    model->transform.setLocalEulerAngles({-35.0f, 0.0f, 0.0f});
    auto paint = eng::Material::create("Arrow", eng::Color::rgb8(255, 196, 0));
    if (glowing) paint->emission = eng::Color(0.75f, 0.55f, 0.0f);
    eng::createMeshObject("Shaft", eng::meshes::box({0.7f, 0.3f, 2.2f}), paint, model)->transform.setLocalPosition({0, 0, -0.4f});
    for (float side : {-1.0f, 1.0f}) {
        eng::Object* head = eng::createMeshObject("Head", eng::meshes::box({0.5f, 0.3f, 1.7f}), paint, model);
        head->transform.setLocalPosition({side * 0.5f, 0.0f, 0.85f});
        head->transform.setLocalEulerAngles({0.0f, -side * 40.0f, 0.0f});
    }
    a->addComponent<DirectionalArrow>();
    a->setActive(false);
    return a;
}

eng::Object* buildTrain(eng::Scene& scene, eng::Object* parent, int index) {
    const std::string piece = "train_" + std::to_string(index + 1);
    if (const levels::PieceBuilder* b = levels::pieces().find(piece)) {
        static const LevelEntry none{};
        LevelBuild build(scene, Level_Manager::levels, none);
        build.file = "trains";
        levels::Placement p;
        p.pointer = "/" + piece;
        if (eng::Object* t = (*b)(build, parent, p)) return t;
        for (const auto& line : build.problems.lines) eng::log(line);
    }
    // No train of this index yet: an empty stand-in keeps the table whole.
    return eng::createObject("Train" + std::to_string(index + 1), parent);
}

} // namespace

void buildGameplay(eng::Scene& scene) {
    levels::registerLevelContent();
    const levels::LevelCatalogue& cat = levels::catalogue();
    const int level = Level_Manager::checkedLevel();
    const int train = Level_Manager::checkedTrain();
    const LevelEntry& entry = cat.at(level);

    applyDaylight(levelDaylight(entry.light), "LevelSky");

    // The hub first, so every later component finds it.
    auto* lm = scene.createObject("Level_Manager")->addComponent<Level_Manager>();
    auto* lc = scene.createObject("Level_Changer")->addComponent<Level_Changer>();

    // Ten level entries; only the chosen one is built from its file, the others stay empty.
    eng::Object* levelsRoot = scene.createObject("Levels");
    levels::LevelProblems problems = cat.problems;
    LevelBuild build(scene, level, entry);
    for (int i = 0; i < Level_Manager::Total_Levels; ++i) {
        eng::Object* slot = eng::createObject("Level" + std::to_string(i + 1), levelsRoot);
        Level_Objects lo;
        eng::Object* env = eng::createObject("Environment", slot);
        eng::Object* terrain = eng::createObject("Terrain", slot);
        lo.EnvObject = eng::ObjRef(env);
        lo.Terrain = eng::ObjRef(terrain);
        const LevelEntry& e = cat.at(i);
        lo.light_setting.SkyColor = e.light.sky;
        lo.light_setting.EquatorColor = e.light.equator;
        lo.light_setting.GroundColor = e.light.ground;
        lo.levelTime = e.levelTime;
        if (i == level) {
            build.env = env;
            build.terrain = terrain;
        }
        lm->env_Objects.push_back(lo);
    }
    bool ok = cat.ok() && levels::buildLevelLayout(build);
    problems.append(build.problems);

    // Vehicles: the chosen truck waits off until the mission places it; the trains stay off
    // until a mission needs one.
    eng::Object* vehicles = scene.createObject("Vehicles");
    eng::Object* truck = buildTankerTruck(scene, "PlayerTruck", {0.0f, 1.05f, 0.0f}, 0.0f);
    truck->setParent(vehicles, true);
    truck->addComponent<EnableCamera>()->_camera = orbitChosen() ? CameraType::VehicleCameraOrbit : CameraType::VehicleCamera;
    truck->setActive(false);
    lm->playerVehicle = eng::ObjRef(truck);
    eng::Object* trains = eng::createObject("Trains", vehicles);
    for (int i = 0; i < Level_Manager::Total_Trains; ++i) lm->playerTrains.push_back(eng::ObjRef(buildTrain(scene, trains, i)));

    eng::Object* cam = buildCameraRig(scene, truck);
    lm->playerCamera = eng::ObjRef(cam);
    // F9 takes a screenshot; the catalogue's weather falls around the camera from the sixth level on.
    eng::Object* helpers = scene.createObject("SceneHelpers");
    helpers->addComponent<TakeScreenshot>();
    auto* weather = helpers->addComponent<WeatherChange>();
    weather->particle = eng::ObjRef(buildWeatherEffect(cam, entry.weather));
    if (entry.weather == "rain") listWetRoads(*weather, build.env, entry.light.fog);
    const bool lamps = entry.light.lamps;
    lm->Elemental = eng::ObjRef(buildMarker(scene, lamps));
    lm->directionalArrow.push_back(buildArrow(truck, 4.4f, lamps)->getComponent<DirectionalArrow>());
    // The arrow rides the locomotive: the train's root stands still while its vehicles run.
    eng::Object* loco = nullptr;
    if (eng::Object* t = lm->playerTrains[size_t(train)].get(); t && t->childCount() > 0) {
        loco = t->find("Locomotive");
        lm->directionalArrow.push_back(buildArrow(loco ? loco : t, 7.0f, lamps)->getComponent<DirectionalArrow>());
    }
    if (lamps) {
        places::lightLamps(build.env);
        places::headlights(truck, {0.82f, 0.5f, 4.66f}, -1.0f, true);
        if (loco) {
            const bool own = places::glowFacesOf(loco, vehicles::lampColor());
            places::headlights(loco, {0.8f, 2.0f, 0.5f * vehicles::locomotiveLength(train)}, 0.25f, !own, 30.0f);
        }
    }

    // Sound.
    eng::Object* audioObj = scene.createObject("AudioManager");
    audioObj->addComponent<eng::AudioSource>();
    auto* audio = audioObj->addComponent<AudioManager>();
    for (const auto& e : sounds::effectTable()) audio->gameSounds.push_back({e.name, e.clip});
    audio->backgroundMusic = sounds::levelMusic();
    lm->audio = audio;

    HudCanvas hud = buildHud(scene);
    lm->hitpoint_Canvas = eng::ObjRef(hud.damageNumber);
    buildLevelPanels(scene, *lm, *lc, entry, level);

    if (!ok) {
        // A broken level is never half built: say what is wrong and lead back to the menu.
        for (const auto& line : build.problems.lines) eng::log(line); // the catalogue's were logged on reading
        lm->levelProblems = problems.lines;
        showLevelProblems(scene, *lc, problems);
    }
}

} // namespace content
