// The six-wheel tanker on the raycast vehicle, driven through the virtual input as a player
// would: it holds its load, accelerates, brakes, reverses and steers where it is told.
#include "content/vehicles/tanker_truck.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/vehicles/vehicle_controller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seconds per frame, 50 frames to a second. The frame counts and time limits below are worked out
// from it.
constexpr float kStep = 0.02f;

// Gives each test its own engine, flat ground and settled truck. Tests set the pedals and steering
// with drive, then advance time with run, or with reach when they need a starting speed.
struct Truck : ::testing::Test {
    eng::Engine engine;
    eng::Object* truck = nullptr;
    eng::VehicleController* vc = nullptr;

    void SetUp() override {
        // These settings are shared by the whole process and one test switches them to Mobile, so
        // the controller type is set afresh each time.
        eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;
        engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) {
            eng::Object* ground = s.createObject("Ground");
            // A box 1 high centred at -0.5 puts the road surface at y = 0.
            ground->transform.setPosition({0, -0.5f, 0});
            ground->addComponent<eng::BoxCollider>(glm::vec3(2000, 1, 2000));
            content::buildTankerTruck(s, "Truck", {0, 1.05f, 0}, 0.0f, false);
        });
        ASSERT_TRUE(engine.loadSceneNow("S"));
        truck = eng::activeScene()->find("Truck");
        vc = truck->getComponent<eng::VehicleController>();
        run(1.0f);  // settle on the suspension
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame; a division that came out at 49.99 would
        // otherwise be cut to 49.
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) engine.frame(kStep);
    }
    glm::vec3 pos() const { return truck->transform.position(); }
    float yaw() const {
        const glm::vec3 f = truck->transform.forward();
        // Heading in degrees: 0 along +z, 90 along +x. It wraps at 180, so a right turn of 200
        // reads as -160.
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    // The cosine of the tilt: 1 is upright, 0.97 is about 14 degrees and 0.95 about 18.
    float upright() const { return truck->transform.up().y; }
    static void drive(float vertical, float horizontal = 0.0f) {
        // Overrides hold until changed, so one call lasts for all the frames that follow.
        eng::Input::setAxisOverride("Vertical", vertical);
        eng::Input::setAxisOverride("Horizontal", horizontal);
    }
    // Accelerates straight ahead until `kmh`, then lets go of the pedal.
    void reach(float kmh) {
        drive(1.0f);
        // The cap of 2000 frames, 40 seconds, makes a truck that cannot reach the speed fail
        // instead of looping forever.
        for (int i = 0; i < 2000 && vc->speedKmh() < kmh; ++i) engine.frame(kStep);
        drive(0.0f);
        ASSERT_GE(vc->speedKmh(), kmh);
    }
};

TEST_F(Truck, SuspensionCarriesTheLoadedTruckLevel) {
    ASSERT_NE(vc->vehicle(), nullptr);
    EXPECT_EQ(vc->groundedWheels(), 6);
    EXPECT_GT(upright(), 0.9995f);
    const eng::VehicleTuning& t = vc->tuning;
    float total = 0.0f;
    for (int i = 0; i < 6; ++i) {
        // Off the bump stops: the springs carry the weight, not the travel limit.
        EXPECT_GT(vc->vehicle()->suspensionLength(i), t.suspensionRestLength - t.suspensionTravel + 0.1f) << i;
        total += vc->vehicle()->suspensionForce(i);
    }
    // At rest the six suspension forces together must balance the weight, mass times 9.81, here to
    // within 5 percent.
    EXPECT_NEAR(total, content::kTankerMass * 9.81f, content::kTankerMass * 9.81f * 0.05f);
    // Bullet's default limit per wheel would hold only a fraction of this.
    EXPECT_GT(total / 6.0f, 6000.0f);
    EXPECT_NEAR(pos().y, 1.0f, 0.1f);
}

TEST_F(Truck, StandsStillWithoutInputAndWithoutControl) {
    const glm::vec3 start = pos();
    run(3.0f);
    EXPECT_LT(glm::length(pos() - start), 0.02f);
    vc->canControl = false;
    drive(1.0f, 1.0f);
    run(3.0f);
    // Still measured from the first position, so drift from both three-second waits adds up.
    EXPECT_LT(glm::length(pos() - start), 0.02f);
    EXPECT_NEAR(vc->speedKmh(), 0.0f, 0.1f);
}

TEST_F(Truck, AcceleratesStraightAlongItsNose) {
    drive(1.0f);
    run(6.0f);
    EXPECT_GT(vc->speedKmh(), 40.0f);
    EXPECT_GT(pos().z, 40.0f);
    EXPECT_LT(std::fabs(pos().x), 0.5f);
    run(20.0f);
    EXPECT_LE(vc->speedKmh(), vc->tuning.maxSpeedKmh + 2.0f);
}

TEST_F(Truck, BrakesToAStopInAShortDistance) {
    reach(60.0f);
    const float z0 = pos().z;
    drive(-1.0f);
    float time = 0.0f;
    // Speed is signed and falls below zero in reverse, so the loop also ends if the truck starts
    // to back up. The 10 second cap lies above the 4 allowed below, so a truck that never stops
    // fails the check.
    while (vc->speedKmh() > 0.5f && time < 10.0f) {
        engine.frame(kStep);
        time += kStep;
    }
    EXPECT_LT(time, 4.0f);
    EXPECT_LT(pos().z - z0, 30.0f);
    EXPECT_LT(std::fabs(pos().x), 0.5f);
    // Holding the pedal after the stop reverses, slowly.
    run(4.0f);
    EXPECT_LT(vc->speedKmh(), -5.0f);
    EXPECT_GE(vc->speedKmh(), -vc->tuning.maxReverseKmh - 1.0f);
}

TEST_F(Truck, HandbrakeStopsIt) {
    reach(40.0f);
    // reach has already let go of the pedal, so the foot brake plays no part in this stop.
    eng::Input::setButtonOverride("Jump", true);
    run(4.0f);
    EXPECT_LT(std::fabs(vc->speedKmh()), 0.5f);
}

struct SteerCase {
    const char* name;
    float horizontal;
    // Multiplying by it lets both sides share one greater-than check: a left turn to -50 becomes
    // 50.
    float sign;  // of the change in heading and of the sideways travel
};

// Truck is already a gtest fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class TruckSteering : public Truck, public ::testing::WithParamInterface<SteerCase> {};

// Left-handed world: +x is right, heading (yaw) grows turning right.
TEST_P(TruckSteering, TurnsTheWayItIsSteered) {
    const SteerCase& c = GetParam();
    reach(30.0f);
    drive(0.4f, c.horizontal);
    float lowest = 1.0f;
    for (int i = 0; i < int(3.0f / kStep); ++i) {
        engine.frame(kStep);
        lowest = std::min(lowest, upright());
    }
    // yaw() flips sign past 180 degrees, so a much longer turn would break this check.
    EXPECT_GT(c.sign * yaw(), 45.0f);
    EXPECT_GT(c.sign * pos().x, 5.0f);
    EXPECT_GT(lowest, 0.97f);
}

// The generator turns each name into the test's suffix, so names must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sides, TruckSteering,
                         ::testing::Values(SteerCase{"Right", 1.0f, 1.0f}, SteerCase{"Left", -1.0f, -1.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Truck, StaysOnItsWheelsThroughAFastBend) {
    reach(70.0f);
    drive(0.3f, 1.0f);
    float lowest = 1.0f;
    int airborneSteps = 0;
    for (int i = 0; i < int(5.0f / kStep); ++i) {
        engine.frame(kStep);
        lowest = std::min(lowest, upright());
        // Up to two of the six wheels may lift; a single frame with fewer than four on the ground
        // fails the test.
        if (vc->groundedWheels() < 4) ++airborneSteps;
    }
    EXPECT_GT(lowest, 0.95f);
    EXPECT_EQ(airborneSteps, 0);
    // Five seconds of turning can pass 180 degrees, where yaw() goes negative; adding 360 turns
    // -160 back into 200.
    EXPECT_GT(yaw() < 0 ? yaw() + 360.0f : yaw(), 60.0f);
}

TEST_F(Truck, MobileControlsRespondFasterThanTheKeyboard) {
    reach(20.0f);
    drive(0.0f, 1.0f);
    run(0.1f);
    const float desktop = vc->steerAngle();
    drive(0.0f, 0.0f);
    // A second with the wheel released lets the steering return towards the centre, so both modes
    // are timed over the same 0.1 seconds from a like start.
    run(1.0f);
    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Mobile;
    drive(0.0f, 1.0f);
    run(0.1f);
    const float mobile = vc->steerAngle();
    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;
    EXPECT_GT(desktop, 0.0f);
    EXPECT_GT(mobile, desktop * 1.5f);
}

TEST_F(Truck, WheelsFindTheRoadUnderATriggerVolume) {
    eng::Object* v = eng::createObject("Zone");
    v->transform.setPosition({0, 1, 20});
    // A trigger reaching down through the road surface: the wheel rays meet it on their way and
    // must still find the ground.
    v->addComponent<eng::BoxCollider>(glm::vec3(20, 4, 20), glm::vec3(0.0f), true);
    drive(0.5f);
    int minGrounded = 6;
    float lowest = 10.0f;
    while (pos().z < 35.0f) {
        engine.frame(kStep);
        // Sampling starts at z = 12 and ends at 35, so it covers the zone and the way out. Both
        // minimums start at or above any normal reading, so only a dip shows.
        if (pos().z > 12.0f) {
            minGrounded = std::min(minGrounded, vc->groundedWheels());
            lowest = std::min(lowest, pos().y);
        }
    }
    EXPECT_EQ(minGrounded, 6);
    EXPECT_GT(lowest, 0.9f);
}

// A level switches its truck off and on again (the train levels): the same vehicle goes back on
// the new chassis with its six wheels, not twelve, and drives as it did.
TEST_F(Truck, SwitchedOffAndOnAgainDrivesAsBefore) {
    truck->setActive(false);
    run(0.1f);
    EXPECT_EQ(vc->speedKmh(), 0.0f);
    truck->setActive(true);
    run(1.0f);
    ASSERT_NE(vc->vehicle(), nullptr);
    EXPECT_EQ(vc->vehicle()->wheelCount(), 6);
    EXPECT_EQ(vc->groundedWheels(), 6);
    const glm::vec3 start = pos();
    reach(30.0f);
    EXPECT_GT(pos().z - start.z, 5.0f);
    EXPECT_NEAR(pos().x, start.x, 0.5f);
}

} // namespace
