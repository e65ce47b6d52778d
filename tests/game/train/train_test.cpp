// The player's train: the speed model, the hold at the start, pause, engine sounds and horn, HUD
// calls, setting the vehicles on the route, and wagons keeping their gaps at any frame rate.
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/paths/waypoints.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/audio/zombie_sounds.h"
#include "game/hud/hud_controller.h"
#include "game/train/allign_train.h"
#include "game/train/train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// 4410 mono samples at 44100 Hz make a clip of 0.1 s, long enough to be playing in the frame that
// starts it.
eng::AudioClipPtr clip(const char* name) { return eng::AudioClip::create(name, std::vector<float>(4410, 0.1f), 1, 44100); }

// A route along +x that bends to +z; a train of a locomotive and three wagons standing `gap`
// apart behind the first waypoint; a HUD with the read-out and the pop-up; a sound manager.
struct Rig {
    eng::Engine engine;
    eng::WaypointContainer* route = nullptr;
    Train* train = nullptr;
    // Same order as train->train: index 0 is the locomotive and index k is wagon k. The pointers
    // belong to the scene inside engine.
    std::vector<eng::PathFollower*> vehicles;
    vHUDController* hud = nullptr;
    AudioManager* audio = nullptr;
    std::shared_ptr<Zombie_Sounds> sounds = std::make_shared<Zombie_Sounds>();
    static constexpr float gap = 8.0f;

    // The builder fills the member pointers through the captured this, so they are valid only
    // after loadSceneNow at the end. No frame has run by then, which lets a test change tuning or
    // references before the train starts.
    explicit Rig(int wagons = 3, bool withRoute = true) {
        sounds->idle = clip("Idle");
        sounds->running = clip("Running");
        sounds->brake = clip("Brake");
        sounds->horn = clip("Horn");
        engine.sceneManager().registerScene("S", 0, [&, wagons, withRoute](eng::Scene& s) {
            eng::Object* r = s.createObject("Route");
            // 40 straight, then a quarter circle of radius 20, then 80 straight.
            std::vector<glm::vec3> pts{{0, 0, 0}, {40, 0, 0}};
            // Eight chords approximate the arc around (40,0,20). k = 4 gives about (54.14, 0,
            // 5.86) and k = 8 gives (60,0,20), where the last straight begins. The chords add up
            // to about 31.4, so the bend ends near distance 71.4 and the route near 151.4.
            for (int k = 1; k <= 8; ++k) {
                const float a = float(k) / 8.0f * 1.5707963f;
                pts.push_back({40 + 20 * std::sin(a), 0, 20 - 20 * std::cos(a)});
            }
            pts.push_back({60, 0, 100});
            for (glm::vec3 p : pts) s.createObject("P", r)->transform.setPosition(p);
            route = r->addComponent<eng::WaypointContainer>();

            eng::Object* root = s.createObject("Train");
            train = root->addComponent<Train>();
            root->addComponent<eng::AudioSource>();
            train->_sounds = sounds;
            // Without a route the reference stays empty, which is the case
            // NoRouteOrNoLocomotiveIsLoggedAndSkipped needs.
            if (withRoute) train->_path = route;
            for (int k = 0; k <= wagons; ++k) {
                eng::Object* v = s.createObject(k == 0 ? "Locomotive" : "Wagon" + std::to_string(k), root);
                auto* f = v->addComponent<eng::PathFollower>();
                // The followers and their AllignTrain start switched off, so a vehicle that moves
                // later proves that the train's own start switched it on.
                f->selfStart = false;
                f->setEnabled(false);
                v->addComponent<AllignTrain>()->setEnabled(false);
                if (k > 0) {
                    eng::Object* at = s.createObject("Start" + std::to_string(k));
                    // The start points lie at x = -8, -16 and -24, before the first waypoint at 0.
                    // The locomotive gets none and has to use the waypoint itself.
                    at->transform.setPosition({-gap * float(k), 0, 0});
                    v->getComponent<AllignTrain>()->_followObect = at;
                }
                train->train.push_back(f);
                vehicles.push_back(f);
            }

            eng::Object* h = s.createObject("HUD");
            hud = h->addComponent<vHUDController>();
            hud->CurrentSpeed = s.createObject("Speed", h)->addComponent<eng::Text>();
            hud->TargetSpeed = s.createObject("Limit", h)->addComponent<eng::Text>();
            eng::Object* pop = s.createObject("PopUp", h);
            pop->setActive(false);
            hud->PopUp = pop;
            hud->_popUpText = s.createObject("Line", pop)->addComponent<eng::Text>();

            eng::Object* a = s.createObject("Audio");
            a->addComponent<eng::AudioSource>();
            audio = a->addComponent<AudioManager>();
        });
        // Input state is static and outlives a Rig, so it is cleared before the first frame and
        // again in the destructor; otherwise an override would leak into the next case.
        eng::Input::reset();
        EXPECT_TRUE(engine.loadSceneNow("S"));
    }
    ~Rig() { eng::Input::reset(); }

    void run(float seconds, float step = 0.1f) {
        // Adding 0.5 rounds to the nearest frame count. 0.7f / 0.1f can come out just under 7, and
        // plain truncation would then drop a frame.
        for (int i = 0; i < int(seconds / step + 0.5f); ++i) engine.frame(step);
    }
    /// Past the hold at the start.
    void undock() { run(1.2f); }
    // This is the train's own source for the engine loop, separate from the one on the
    // AudioManager that plays the horn.
    eng::AudioSource* source() const { return train->getComponent<eng::AudioSource>(); }
    bool popUpShown() const { return hud->PopUp->activeSelf(); }
};

TEST(TrainSpeed, ThrottleBrakeAndCoastingFollowTheModel) {
    // Expected values are for 0.1 s frames. Braking multiplies the speed by 0.9 each frame, so 5
    // falls to 5 * 0.9^10, about 1.74, after one second; the throttle rows change by a plain
    // amount per second.
    struct Case {
        const char* name;
        float start;
        float throttle;
        bool brake;
        float seconds;
        float expected;
    } cases[] = {
        {"no input coasts down 0.1 a second", 5.0f, 0.0f, false, 1.0f, 4.9f},
        {"full throttle adds 1 a second", 2.0f, 1.0f, false, 1.0f, 3.0f},
        {"half throttle", 2.0f, 0.5f, false, 2.0f, 3.0f},
        {"brake takes a tenth each 0.1 s step", 5.0f, 0.0f, true, 1.0f, 5.0f * std::pow(0.9f, 10.0f)},
        {"brake wins over full throttle", 5.0f, 1.0f, true, 1.0f, 5.0f * std::pow(0.9f, 10.0f)},
        {"reverse throttle never goes below 0", 0.5f, -1.0f, false, 1.0f, 0.0f},
        {"coasting stops at 0", 0.05f, 0.0f, false, 1.0f, 0.0f},
        {"top speed holds", 9.5f, 1.0f, false, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.undock();
        // The speed is set only after the hold at the start, during which the train is kept at 0.
        rig.train->speed = c.start;
        eng::Input::setAxisOverride("Vertical", c.throttle);
        eng::Input::setButtonOverride("Jump", c.brake);
        rig.run(c.seconds);
        EXPECT_NEAR(rig.train->speed, c.expected, 1e-3f);
    }
}

TEST(TrainSpeed, TuningOfTheSceneApplies) {
    Rig rig;
    rig.train->maxSpeed = 25.0f;
    rig.train->acceleration = 4.0f;
    rig.train->brakeAccel = 2.0f;
    rig.undock();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    // 4 a second for 10 s would give 40, so the result shows the cap of 25, reached after 6.25 s.
    rig.run(10.0f);
    EXPECT_NEAR(rig.train->speed, 25.0f, 1e-4f);
    // The throttle is still at full here, so the brake has to win. With brakeAccel 2 each 0.1 s
    // frame keeps 1 - 0.2 = 0.8 of the speed, and five frames leave about 8.19.
    eng::Input::setButtonOverride("Jump", true);
    rig.run(0.5f);
    EXPECT_NEAR(rig.train->speed, 25.0f * std::pow(0.8f, 5.0f), 1e-3f);
}

TEST(TrainSpeed, PauseFreezesTheSpeedAndSilencesTheEngine) {
    Rig rig;
    rig.undock();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    rig.run(2.0f);
    const float before = rig.train->speed;
    // Frames keep running at scale 0, so the component still has its chance to switch the source
    // off while speed and distance stay put.
    eng::Time::setTimeScale(0.0f);
    rig.run(1.0f);
    EXPECT_EQ(rig.train->speed, before);
    EXPECT_FALSE(rig.source()->enabled());
    const float at = rig.vehicles[0]->distance();
    rig.run(0.5f);
    EXPECT_EQ(rig.vehicles[0]->distance(), at);
    // The scale is set through a static and the Rig's destructor resets only input, so it is put
    // back here as well as being needed for the resume check.
    eng::Time::setTimeScale(1.0f);
    rig.run(0.2f);
    EXPECT_TRUE(rig.source()->enabled());
    EXPECT_GT(rig.train->speed, before);
}

TEST(TrainSpeed, OverspeedIncludesTheLimitItself) {
    Rig rig;
    rig.train->speedLimit = 6.0f;
    // No frame runs in between, so Overspeed() has to compare the current fields directly; 6.0
    // against a limit of 6.0 already counts.
    for (float v : {5.99f, 6.0f, 6.01f}) {
        rig.train->speed = v;
        EXPECT_EQ(rig.train->Overspeed(), v >= 6.0f) << v;
    }
}

TEST(TrainStart, HeldStillForTheFirstSecondThenDriven) {
    Rig rig;
    eng::Input::setAxisOverride("Vertical", 1.0f);
    rig.run(0.2f);
    EXPECT_TRUE(rig.train->DockedOnStation);
    EXPECT_EQ(rig.train->speedLimit, 30.0f);
    // Steering and a pop-up are both set during the hold, so the checks below show that the train
    // ignores the one and hides the other.
    eng::Input::setAxisOverride("Horizontal", -1.0f);
    rig.hud->EnablePopUp("Turn Left");
    rig.run(0.7f);
    EXPECT_TRUE(rig.train->DockedOnStation);
    EXPECT_EQ(rig.train->speed, 0.0f);
    EXPECT_FALSE(rig.train->turningLeft); // steering is not read while held
    EXPECT_FALSE(rig.popUpShown());       // and the pop-up is hidden every frame
    // This brings the total to 1.2 s. The check before it was made at 0.9 s, so the hold ends
    // between the two.
    rig.run(0.3f);
    EXPECT_FALSE(rig.train->DockedOnStation);
    rig.run(1.0f);
    EXPECT_TRUE(rig.train->turningLeft);
    EXPECT_GT(rig.train->speed, 0.5f);
    EXPECT_GT(rig.vehicles[0]->distance(), 0.0f);
}

TEST(TrainStart, EnablingAgainResetsInputsAndSpeedButKeepsTheRun) {
    Rig rig;
    rig.undock();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    rig.run(1.0f);
    // Switching the object off and on runs its enable code again. Speed and change are read before
    // the next frame, since the throttle is still at full and would raise them again.
    rig.train->object()->setActive(false);
    rig.train->object()->setActive(true);
    EXPECT_EQ(rig.train->speed, 0.0f);
    EXPECT_EQ(rig.train->change, 0.0f);
    // Half a second is shorter than the hold of one second, so a hold that had started over would
    // still show DockedOnStation as true.
    rig.run(0.5f);
    EXPECT_FALSE(rig.train->DockedOnStation); // no second initialisation
}

TEST(TrainStart, VehiclesTakeTheirPlacesOnTheRoute) {
    Rig rig;
    // At 0.2 s the train is still held, so the vehicles are seen exactly where they were placed,
    // before any travel.
    rig.run(0.2f);
    eng::Object* loco = rig.vehicles[0]->object();
    const glm::vec3 p = loco->transform.position();
    EXPECT_NEAR(glm::length(p), 0.0f, 1e-4f);
    EXPECT_NEAR(loco->transform.forward().x, 1.0f, 1e-4f); // faces the second waypoint
    for (int k = 1; k <= 3; ++k) {
        // Wagons stand on their start points at -8, -16 and -24, outside the measured route, and
        // not on the nearest waypoint.
        EXPECT_NEAR(rig.vehicles[size_t(k)]->object()->transform.position().x, -Rig::gap * float(k), 1e-4f);
        EXPECT_TRUE(rig.vehicles[size_t(k)]->moving());
        EXPECT_TRUE(rig.vehicles[size_t(k)]->object()->getComponent<AllignTrain>()->enabled());
    }
}

TEST(TrainStart, VehicleWithoutAStartPointStandsOnTheFirstWaypoint) {
    Rig rig;
    // The reference is cleared before the first frame, because placement happens at the start.
    // Wagon 2 then takes the same place and heading as the locomotive.
    rig.vehicles[2]->object()->getComponent<AllignTrain>()->_followObect.reset();
    rig.run(0.2f);
    eng::Transform& t = rig.vehicles[2]->object()->transform;
    EXPECT_NEAR(glm::length(t.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(t.forward().x, 1.0f, 1e-4f);
}

TEST(TrainStart, NoRouteOrNoLocomotiveIsLoggedAndSkipped) {
    {
        // The log is emptied first, so a message from an earlier test cannot satisfy the check
        // below.
        eng::clearLog();
        Rig rig(3, false);
        rig.run(0.5f);
        EXPECT_TRUE(eng::logContains("has no route"));
        // Half a second is inside the usual hold, so a train without a route is not held at all.
        EXPECT_FALSE(rig.train->DockedOnStation);
        EXPECT_FALSE(rig.vehicles[0]->moving());
    }
    {
        eng::clearLog();
        Rig rig(0);
        // The list is emptied before the first frame, so the start finds a valid route but no
        // vehicle to lead.
        rig.train->train.clear();
        rig.run(0.5f);
        EXPECT_TRUE(eng::logContains("has no locomotive"));
    }
}

TEST(TrainVehicles, WithoutATrainTheFollowerStandsAndLooksUpItsAncestors) {
    Rig rig;
    rig.undock();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    rig.run(1.0f);
    AllignTrain* a = rig.vehicles[1]->object()->getComponent<AllignTrain>();
    // The link is dropped while the train is moving. Wagon 1 is a child of the train root, so the
    // search up its ancestors finds the same Train. It costs one frame at speed 0, and the next
    // frame takes the train's speed again.
    a->_mainTrain.reset();
    rig.run(0.1f); // found again on the train root; this frame it stands
    EXPECT_EQ(rig.vehicles[1]->speed, 0.0f);
    EXPECT_EQ(a->_mainTrain.get(), rig.train);
    rig.run(0.1f);
    EXPECT_EQ(rig.vehicles[1]->speed, rig.train->speed);
}

TEST(TrainSounds, EngineClipFollowsSpeedBrakeAndHorn) {
    // The limit of 0.5 belongs to idling, and the brake matters only above it: 0.5 with the brake
    // still idles, while 0.51 with the brake plays the brake clip.
    struct Case {
        const char* name;
        float speed;
        bool brake;
        const char* clip;
    } cases[] = {
        {"standing idles", 0.0f, false, "Idle"},
        {"0.5 still idles", 0.5f, false, "Idle"},
        {"0.5 braking idles", 0.5f, true, "Idle"},
        {"above 0.5 runs", 0.51f, false, "Running"},
        {"above 0.5 braking brakes", 0.51f, true, "Brake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.train->acceleration = 0.0f; // the speed stays where the case puts it
        rig.train->brakeAccel = 0.0f;
        rig.undock();
        rig.train->speed = c.speed;
        eng::Input::setButtonOverride("Jump", c.brake);
        rig.run(0.1f);
        // ASSERT stops the test here, because the next line would dereference an empty clip.
        ASSERT_TRUE(rig.source()->clip);
        EXPECT_EQ(rig.source()->clip->name(), c.clip);
        EXPECT_TRUE(rig.source()->isPlaying());
    }
}

// The horn is "Fire1": key H or the gamepad's B button.
TEST(TrainSounds, HornPlaysOnceThroughTheSoundManager) {
    // Each pass builds a new Rig, whose constructor clears input, so key H is released before the
    // gamepad is tried.
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad B" : "key H");
        Rig rig;
        rig.undock();
        if (pad) eng::Input::setGamepadButton(eng::GamepadButton::East, true);
        else eng::Input::setKeyState(eng::Key::H, true);
        rig.run(0.1f);
        eng::AudioSource* own = rig.audio->getComponent<eng::AudioSource>();
        EXPECT_TRUE(own->isPlaying());
        EXPECT_EQ(own->volume, 1.0f);
        // The flag is back to false by the end of the frame in which the press was handled.
        EXPECT_FALSE(rig.train->horn);
        EXPECT_EQ(rig.source()->clip->name(), "Idle"); // the loop is left as it was that frame
        // Stopping the source by hand means that any sound found later must come from a new start,
        // although the button stays down for five more frames.
        own->stop();
        rig.run(0.5f); // held: a press sounds once
        EXPECT_FALSE(own->isPlaying());
    }
}

TEST(TrainHud, SpeedLimitAndTurnPromptReachTheHud) {
    Rig rig;
    // The pop-up is hidden every frame during the hold, so the prompt can be checked only after
    // it.
    rig.undock();
    rig.train->speedLimit = 20.0f;
    rig.train->speed = 7.0f;
    rig.train->turnRight = true;
    rig.run(0.1f);
    // The read-outs are padded with zeros to three digits.
    EXPECT_EQ(rig.hud->CurrentSpeed->text, "007");
    EXPECT_EQ(rig.hud->TargetSpeed->text, "020");
    EXPECT_TRUE(rig.popUpShown());
    EXPECT_EQ(rig.hud->_popUpText->text, "Turn Right");
}

// Every vehicle runs at the train's speed, so the gaps along the route stay as placed, through
// the bend, whatever the frame rate.
TEST(TrainVehicles, WagonsKeepTheirGapsThroughTheBendAtEveryFrameRate) {
    // One final locomotive distance per frame rate, in the order 30, 60, 144.
    std::vector<float> locoAt;
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        Rig rig;
        eng::Input::setAxisOverride("Vertical", 1.0f);
        const float step = 1.0f / fps;
        rig.run(1.2f, step);
        float maxError = 0.0f, chordMin = 1e9f;
        // Speeding up by 1 a second to the top speed of 10 covers 50 in 10 s, and the other 6 s
        // add 60. The locomotive ends near 110, still on the route, and the last wagon 24 behind
        // it is well past the bend.
        for (int i = 0; i < int(16.0f * fps); ++i) { // until the last wagon is past the bend
            rig.engine.frame(step);
            for (int k = 1; k <= 3; ++k) {
                // Two gaps are measured: this one along the route, which must stay at 8, and the
                // straight line between positions below, which may shrink in the bend.
                const float along = rig.vehicles[size_t(k - 1)]->distance() - rig.vehicles[size_t(k)]->distance();
                maxError = std::max(maxError, std::fabs(along - Rig::gap));
                const glm::vec3 a = rig.vehicles[size_t(k - 1)]->object()->transform.position();
                const glm::vec3 b = rig.vehicles[size_t(k)]->object()->transform.position();
                chordMin = std::min(chordMin, glm::length(a - b));
            }
        }
        EXPECT_LT(maxError, 1e-3f);
        // On an arc of radius 20, two points 8 apart along it are 2 * 20 * sin(0.2), about 7.95,
        // apart in a straight line. The limit of 7.84 leaves room for that but not for wagons
        // closing up.
        EXPECT_GT(chordMin, Rig::gap * 0.98f); // in the bend the straight gap shortens only a little
        EXPECT_GT(rig.vehicles[3]->distance(), 72.0f); // the last wagon is past the bend
        locoAt.push_back(rig.vehicles[0]->distance());
    }
    // At top speed a 30 fps frame covers about 0.33, so a tolerance of 1 allows for the hold
    // ending on a different frame but not for a speed that depends on the frame rate.
    EXPECT_NEAR(locoAt[0], locoAt[2], 1.0f); // the same run at every frame rate, within a frame's travel
}

} // namespace
