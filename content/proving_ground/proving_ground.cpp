#include "content/proving_ground/proving_ground.h"
#include "content/daylight.h"

#include "content/audio/sounds.h"
#include "content/hud/hud_canvas.h"
#include "content/trains/self_driving_train.h"
#include "content/vehicles/tanker_truck.h"
#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/paths/waypoints.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/vehicles/cameras.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/audio/audio_manager.h"
#include "game/audio/zombie_sounds.h"
#include "game/camera/camera_controller.h"
#include "game/camera/enable_camera.h"
#include "game/hud/hud_controller.h"
#include "game/level/gate.h"
#include "game/level/level_manager.h"
#include "game/train/train_engine.h"
#include "game/train/train_path.h"
#include "game/train/station_stop.h"

#include <memory>

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

using eng::Color;

/// Writes every contact of its trigger volume to the log.
class TriggerLogger : public eng::Behaviour<TriggerLogger> {
public:
    void onTriggerEnter(eng::Collider& other) override { report("enter", other); }
    void onTriggerExit(eng::Collider& other) override { report("exit", other); }

private:
    void report(const char* what, eng::Collider& other) {
        eng::log("Trigger " + object()->name + ": " + what + " " + other.object()->name + " (" + other.tag() + ")");
    }
};

/// The HUD and the sounds of the proving ground: the locomotive speeds up past its limit and
/// slows again, with its engine sounds; the truck's gates are objectives with a counter.
class ProvingGroundShow : public eng::Behaviour<ProvingGroundShow> {
public:
    eng::Ref<TrainEngine> locomotive; ///< the self-driving train's engine; its wagons follow it
    eng::Ref<eng::AudioSource> locoSource;
    std::shared_ptr<Zombie_Sounds> trainSounds;
    eng::Ref<AudioManager> audio;
    float speedLimit = 10.0f;
    int gates = 3;
    int gatesPassed = 0;
    bool trainFollowed = false;

    void start() override {
        if (vHUDController* hud = vHUDController::instance()) {
            hud->SwitchSpeed(true);
            hud->SetMessage("Drive the tanker through the gates", 0);
            hud->ShowText("Proving ground");
        }
    }

    void update() override {
        TrainEngine* loco = locomotive.get();
        if (!loco || eng::Time::timeScale() <= 0.0f) return;
        // A slow swell around the limit: over it for a few seconds of every half minute.
        const float t = float(eng::Time::timeSinceLevelLoad());
        const float speed = std::max(0.0f, 9.0f + 5.0f * std::sin(t * 0.21f));
        const bool braking = speed < loco->speed - 1e-4f && speed < 6.0f;
        loco->speed = speed;
        // The train's read-out and warnings belong to the train while it is the one followed.
        if (vHUDController* hud = vHUDController::instance()) {
            if (trainFollowed) hud->UpdateSpeed(speed, speedLimit);
            else hud->DisablePopUp();
        }
        if (trainSounds && locoSource) {
            if (braking) trainSounds->Play_Brake(locoSource.get(), true);
            else if (speed > 0.5f) trainSounds->Play_Running(locoSource.get(), true);
            else trainSounds->Play_Idle(locoSource.get(), true);
        }
        if (eng::Input::getButtonDown(eng::buttons::Fire1) && trainSounds && audio) audio->PlayClip(trainSounds->horn, 1.0f);
    }

    void GatePassed(int gate) {
        ++gatesPassed;
        vHUDController* hud = vHUDController::instance();
        if (audio) audio->PlaySound("Checkpoint", true);
        if (!hud) return;
        // A new banner hides the counters, so the counter comes after it.
        if (gatesPassed == gates) {
            hud->SetMessage("All gates passed: drive on freely", 0);
            if (audio) audio->PlaySound("TaskComplete", true);
        } else {
            hud->SetMessage("Gate " + std::to_string(gate) + " passed: find the next one", 0);
        }
        hud->ShowCount(0, std::min(gatesPassed, gates), gates, 0, true);
    }

    void TrainAtStation() {
        if (audio) audio->PlaySound("Checkpoint_Checker", true);
        if (vHUDController* hud = vHUDController::instance()) hud->ShowText("Train at the station");
    }
};

/// 1, 2, 3 hand the followed vehicle to the chase camera, the orbit camera or the camera
/// controller (whose own key C then cycles its modes); T follows the truck or the train; H
/// (the horn, "Fire1") sounds the horn;
/// R puts the truck back at its start.
class ProvingGroundKeys : public eng::Behaviour<ProvingGroundKeys> {
public:
    eng::Ref<EnableCamera> truckCamera;
    eng::Ref<EnableCamera> trainCamera;
    eng::Ref<eng::VehicleCamera> chase;
    eng::Ref<ProvingGroundShow> show;
    eng::ObjRef truck;
    glm::vec3 spawn{0.0f};
    float spawnYaw = 0.0f;
    bool followTrain = false;
    // Each vehicle keeps its own rig: the chase camera suits the truck, while the wagons behind
    // the locomotive would pull a chase camera right up to its back.
    CameraType truckRig = CameraType::VehicleCamera;
    CameraType trainRig = CameraType::CameraController;
    eng::Ref<CameraController> controller;
    CameraSmoothFollowSettings truckFollow;
    CameraSmoothFollowSettings trainFollow;

    void update() override {
        const std::pair<eng::Key, CameraType> rigKeys[] = {{eng::Key::Num1, CameraType::VehicleCamera},
                                                           {eng::Key::Num2, CameraType::VehicleCameraOrbit},
                                                           {eng::Key::Num3, CameraType::CameraController}};
        for (auto [key, type] : rigKeys)
            if (eng::Input::getKeyDown(key)) {
                (followTrain ? trainRig : truckRig) = type;
                handOver();
            }
        if (eng::Input::getKeyDown(eng::Key::T)) {
            followTrain = !followTrain;
            handOver();
            if (show) show->trainFollowed = followTrain;
            if (vHUDController* hud = vHUDController::instance()) {
                hud->SwitchSpeed(!followTrain);
                hud->VehicleSelection_Pressed(followTrain ? 1 : 0);
            }
        }
        if (eng::Input::getKeyDown(eng::Key::R)) ResetTruck();
    }

    void handOver() {
        EnableCamera* e = (followTrain ? trainCamera : truckCamera).get();
        if (!e) return;
        e->_camera = followTrain ? trainRig : truckRig;
        if (CameraController* cc = controller.get()) cc->smoothFollowSettings = followTrain ? trainFollow : truckFollow;
        e->SetCamera();
    }

    void ResetTruck() {
        eng::Object* t = truck.get();
        if (!t) return;
        t->transform.setPosition(spawn);
        t->transform.setEulerAngles({0.0f, spawnYaw, 0.0f});
        if (auto* rb = t->getComponent<eng::Rigidbody>()) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
        if (auto* vc = t->getComponent<eng::VehicleController>(); vc && vc->vehicle()) vc->vehicle()->resetControls();
        if (chase) chase->snap();
    }

    static void describe(eng::Ops<ProvingGroundKeys>& ops) { ops.op("ResetTruck", &ProvingGroundKeys::ResetTruck); }
};

eng::Object* solid(eng::Scene& s, const char* name, glm::vec3 size, glm::vec3 pos,
                   const std::shared_ptr<eng::Material>& mat, glm::vec3 euler = glm::vec3(0.0f),
                   eng::Object* parent = nullptr) {
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box(size), mat, parent);
    (void)s;
    o->transform.setPosition(pos);
    o->transform.setEulerAngles(euler);
    o->addComponent<eng::BoxCollider>(size);
    return o;
}

eng::Object* volume(eng::Scene& s, const char* name, glm::vec3 size, glm::vec3 pos,
                    const std::shared_ptr<eng::Material>& mat) {
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box(size), mat);
    (void)s;
    o->transform.setPosition(pos);
    o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f), true);
    o->addComponent<TriggerLogger>();
    return o;
}

} // namespace

void buildProvingGround(eng::Scene& scene) {
    applyDaylight({.ambientSky = Color::rgb8(172, 200, 228), .ambientEquator = Color::rgb8(150, 160, 150),
                   .ambientGround = Color::rgb8(96, 92, 80), .ambientIntensity = 0.72f,
                   .skyTop = Color::rgb8(70, 140, 218), .horizon = Color::rgb8(206, 228, 244), .fogStart = 80,
                   .fogEnd = 320, .sunEuler = {50, -30, 0}, .sunIntensity = 0.82f},
                  "ProvingSky");

    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;

    auto grass = eng::Material::create("Grass", Color::rgb8(112, 160, 82));
    auto asphalt = eng::Material::create("Asphalt", Color::rgb8(64, 66, 72));
    auto lines = eng::Material::create("RoadLines", Color::rgb8(236, 232, 220));
    auto concrete = eng::Material::create("Concrete", Color::rgb8(176, 170, 160));
    auto wood = eng::Material::create("Crate", Color::rgb8(170, 124, 72));
    auto zone = eng::Material::create("TriggerZone", Color(0.2f, 0.8f, 1.0f, 0.25f));

    // Ground and road: the ground is one big static box; the road is a strip on top of it.
    solid(scene, "Ground", {500, 1, 500}, {0, -0.5f, 0}, grass);
    eng::createMeshObject("Road", eng::meshes::box({12, 0.02f, 320}), asphalt)->transform.setPosition({0, 0.01f, 0});
    for (int i = -15; i <= 15; ++i)
        eng::createMeshObject("Line", eng::meshes::box({0.25f, 0.02f, 4}), lines)
            ->transform.setPosition({0, 0.025f, float(i) * 10.0f});
    // A side loop of road to practise turns.
    solid(scene, "Pad", {80, 0.2f, 60}, {-50, 0.0f, 40}, asphalt);

    // Ramps beside the road, and a kerb to climb.
    solid(scene, "RampLow", {8, 0.6f, 18}, {-14, 1.2f, 60}, concrete, {-8, 0, 0});
    solid(scene, "RampHigh", {8, 0.6f, 24}, {-14, 2.6f, 100}, concrete, {-14, 0, 0});
    solid(scene, "Kerb", {10, 0.25f, 1.2f}, {-14, 0.12f, 20}, concrete);

    // Loose crates to push around.
    for (int i = 0; i < 9; ++i) {
        const float x = 8.0f + float(i % 3) * 1.4f, y = 0.6f + float(i / 3) * 1.2f;
        eng::Object* c = solid(scene, "Crate", {1.2f, 1.2f, 1.2f}, {x, y, 30.0f}, wood);
        c->addComponent<eng::Rigidbody>()->mass = 150.0f;
    }

    // HUD, sounds and the show that drives them.
    buildHud(scene);
    eng::Object* audioObj = scene.createObject("AudioManager");
    audioObj->addComponent<eng::AudioSource>();
    auto* audio = audioObj->addComponent<AudioManager>();
    for (const auto& e : sounds::effectTable()) audio->gameSounds.push_back({e.name, e.clip});
    audio->backgroundMusic = sounds::levelMusic();
    auto* show = scene.createObject("Show")->addComponent<ProvingGroundShow>();
    show->audio = audio;

    // Trigger volumes that log who passes; the gates are the truck's objectives.
    eng::Object* gates[] = {volume(scene, "GateA", {12, 5, 1}, {0, 2.5f, -60}, zone),
                            volume(scene, "GateB", {12, 5, 1}, {0, 2.5f, 40}, zone),
                            volume(scene, "RampTop", {8, 4, 4}, {-14, 7.0f, 112}, zone)};
    for (int i = 0; i < 3; ++i)
        gates[i]->addComponent<Gate>()->onPassed.add(eng::call(show, &ProvingGroundShow::GatePassed, i + 1));
    show->gates = 3;

    // The truck.
    const glm::vec3 spawn{0.0f, 1.05f, -120.0f};
    eng::Object* truck = buildTankerTruck(scene, "TankerTruck", spawn, 0.0f);

    // Rail loop with the self-driving train: the first train's locomotive and three tank wagons.
    std::vector<glm::vec3> loop = trains::roundedLoop(90, 140, 40);
    for (glm::vec3& p : loop) p += glm::vec3(105, 0, 0);
    TrainPath* circuit = trains::buildCircuit(nullptr, loop);
    trains::buildCircuitTrack(nullptr, *circuit);
    eng::Object* train = trains::buildSelfDrivingTrain(0, nullptr, circuit, 3, 8.0f);
    eng::Object* loco = train->find("Locomotive");
    loco->tag = "TrainEngine"; // the station below greets it
    volume(scene, "Station", {6, 5, 10}, {150, 2.5f, 0}, zone)
        ->addComponent<StationStop>()
        ->onTrainArrived.add(eng::call(show, &ProvingGroundShow::TrainAtStation));
    show->locomotive = loco->getComponent<TrainEngine>();
    auto* locoSource = loco->addComponent<eng::AudioSource>();
    locoSource->spatialBlend = 1.0f;
    locoSource->minDistance = 8.0f;
    locoSource->maxDistance = 250.0f;
    show->locoSource = locoSource;
    auto trainSounds = std::make_shared<Zombie_Sounds>();
    trainSounds->idle = sounds::trainIdle();
    trainSounds->running = sounds::trainRunning();
    trainSounds->brake = sounds::trainBrake();
    trainSounds->horn = sounds::trainHorn();
    trainSounds->volume = {0.7f, 0.85f};
    trainSounds->pitch = {0.95f, 1.05f};
    show->trainSounds = trainSounds;

    // Camera rig: the chase camera, the orbit camera and the camera controller on one camera;
    // the EnableCamera on the truck hands it to the chase camera half a second in.
    eng::Object* cam = scene.createObject("Main Camera");
    cam->transform.setPosition(spawn + glm::vec3(0, 4, -10));
    auto* camera = cam->addComponent<eng::Camera>();
    camera->farClipPlane = 800.0f;
    cam->addComponent<eng::AudioListener>();
    auto* chase = cam->addComponent<eng::VehicleCamera>();
    chase->target = eng::ObjRef(truck);
    chase->distance = 13.0f;
    chase->height = 5.0f;
    chase->lookAtHeight = 2.0f;
    auto* orbit = cam->addComponent<eng::OrbitCamera>();
    orbit->target = eng::ObjRef(truck);
    orbit->setEnabled(false);
    auto* controller = cam->addComponent<CameraController>();
    controller->smoothFollowSettings.distance = 14.0f;
    controller->smoothFollowSettings.height = 6.0f;
    controller->orbitSettings.distance = 24.0f;
    // The fixed view: a pole-top camera watching the gates from beside the road.
    eng::Object* fixedView = scene.createObject("FixedView");
    fixedView->transform.setPosition({22.0f, 9.0f, -80.0f});
    fixedView->transform.lookAt(glm::vec3(0.0f, 1.0f, -40.0f));
    controller->targetFixedPosition = eng::ObjRef(fixedView);
    controller->setEnabled(false);

    scene.createObject("Level_Manager")->addComponent<Level_Manager>()->playerCamera = eng::ObjRef(cam);
    auto* truckCamera = truck->addComponent<EnableCamera>();
    truckCamera->_camera = CameraType::VehicleCamera;
    auto* trainCamera = loco->addComponent<EnableCamera>();
    trainCamera->_camera = CameraType::CameraController;
    trainCamera->setEnabled(false); // handed over only when T asks for the train

    auto* keys = scene.createObject("ProvingGround")->addComponent<ProvingGroundKeys>();
    keys->truckCamera = truckCamera;
    keys->trainCamera = trainCamera;
    keys->chase = eng::Ref<eng::VehicleCamera>(chase);
    keys->show = show;
    keys->controller = controller;
    keys->truckFollow = controller->smoothFollowSettings;
    // High and far enough back to see the locomotive over its wagons.
    keys->trainFollow = controller->smoothFollowSettings;
    keys->trainFollow.distance = 34.0f;
    keys->trainFollow.height = 16.0f;
    keys->trainFollow.viewHeightRatio = 0.1f;
    keys->truck = eng::ObjRef(truck);
    keys->spawn = spawn;
    keys->spawnYaw = 0.0f;
}

} // namespace content
