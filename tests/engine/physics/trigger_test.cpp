// Trigger volumes: the enter / exit sequence each kind of contact produces, on both objects.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/paths/waypoints.h"
#include "engine/physics/physics.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Moves bodies into and out of trigger volumes and compares the enter and exit calls, in exact
// order, with a written list. Recorder handlers append to one shared list of events and count
// stays in a shared map; both outlive an engine, so a test that compares events clears them first.
// Two tables drive most cases: one builds a scene and acts on it before each frame, the other
// places a pair of shapes first apart and then touching. The remaining tests cover handlers that
// switch objects off during a callback, and allocations once contacts are warm.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
// Keyed "<own object> <other object>". Stays are kept out of the event list because their number
// depends on how many frames a contact lasts.
std::map<std::string, int>& stays() {
    static std::map<std::string, int> s;
    return s;
}

// Writes "<own object> enter|exit <other collider's object>"; counts stays.
class Recorder : public eng::Behaviour<Recorder> {
public:
    void onTriggerEnter(eng::Collider& other) override { events().push_back(object()->name + " enter " + other.object()->name); }
    void onTriggerStay(eng::Collider& other) override { ++stays()[object()->name + " " + other.object()->name]; }
    void onTriggerExit(eng::Collider& other) override { events().push_back(object()->name + " exit " + other.object()->name); }
};

constexpr float kStep = 0.02f;  // the engine's default fixed step: one physics step per frame

// By default a thin sheet, from z = -0.25 to 0.25, that crates cross along z. It has no Rigidbody,
// so a contact needs a body on the other side.
eng::Object* volume(eng::Scene& s, glm::vec3 pos = {0, 0, 0}, glm::vec3 size = {4, 4, 0.5f}) {
    eng::Object* o = s.createObject("Volume");
    o->transform.setPosition(pos);
    o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f), true);
    o->addComponent<Recorder>();
    return o;
}

// Gravity is off, so a crate moves only when a case sets its velocity or position. Without record
// only the volume's side of a contact is written down.
eng::Object* crate(eng::Scene& s, const char* name, glm::vec3 pos, bool record = false) {
    eng::Object* o = s.createObject(name);
    o->transform.setPosition(pos);
    o->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->useGravity = false;
    if (record) o->addComponent<Recorder>();
    return o;
}

eng::Object* find(const char* name) { return eng::activeScene()->find(name); }
eng::Rigidbody* body(const char* name) { return find(name)->getComponent<eng::Rigidbody>(); }

struct TriggerCase {
    const char* name;
    std::function<void(eng::Scene&)> build;
    std::function<void(int frame)> act;  // runs before each frame
    int frames;
    // The whole sequence is compared, so a missing, repeated, extra or reordered event fails the
    // case.
    std::vector<std::string> expected;
    // Looks up the key "Volume Crate", so a case that sets this must use those two names.
    bool expectStays = false;
};

class Triggers : public ::testing::TestWithParam<TriggerCase> {};

// Each case gets an engine of its own. act sees the scene as the previous frame left it, and a
// change it makes is there for the step in the frame that follows; a null act just lets the scene
// run.
TEST_P(Triggers, EnterAndExitSequence) {
    const TriggerCase& c = GetParam();
    events().clear();
    stays().clear();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, c.build);
    ASSERT_TRUE(engine.loadSceneNow("S"));
    for (int f = 0; f < c.frames; ++f) {
        if (c.act) c.act(f);
        engine.frame(kStep);
    }
    EXPECT_EQ(events(), c.expected);
    if (c.expectStays) {
        EXPECT_GT(stays()["Volume Crate"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Triggers,
    ::testing::Values(
        // 200 m/s covers 4 m per step: the crate is never inside at the end of a step.
        TriggerCase{"DriveThroughFast",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, -10}, true);
                    },
                    [](int f) {
                        // The centre goes -10, -6, -2, 2, while box and volume overlap only for z
                        // between -0.75 and 0.75. The contact lies wholly between two steps, yet
                        // both objects must get enter and then exit.
                        if (f == 0) body("Crate")->setVelocity({0, 0, 200});
                    },
                    20,
                    {"Volume enter Crate", "Crate enter Volume", "Volume exit Crate", "Crate exit Volume"}},
        TriggerCase{"CreepThrough",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, -1.5f});
                    },
                    [](int f) {
                        // 0.01 m per step: from -1.5 the crate first touches at -0.75, about frame
                        // 75, and leaves at 0.75, about frame 225. The 300 frames cover both, with
                        // many stays between.
                        if (f == 0) body("Crate")->setVelocity({0, 0, 0.5f});
                    },
                    300,
                    {"Volume enter Crate", "Volume exit Crate"},
                    true},
        TriggerCase{"StopInside",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, -3});
                    },
                    [](int f) {
                        if (f == 0) body("Crate")->setVelocity({0, 0, 5});
                        // At 0.1 m per step the crate passes the centre after about 30 frames and
                        // stops within roughly a step of it, so no exit may follow in the frames
                        // left.
                        if (find("Crate")->transform.position().z > 0.0f) body("Crate")->setVelocity({0, 0, 0});
                    },
                    100,
                    {"Volume enter Crate"},
                    true},
        TriggerCase{"SpawnInside",
                    [](eng::Scene& s) { volume(s); },
                    [](int f) {
                        // Five frames pass with the volume alone. The crate then appears already
                        // overlapping and at rest, so enter cannot depend on movement across the
                        // edge.
                        if (f == 5) crate(*eng::activeScene(), "Crate", {0.5f, 0, 0});
                    },
                    10,
                    {"Volume enter Crate"}},
        TriggerCase{"SwitchedOffInside",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, 0}, true);
                    },
                    [](int f) {
                        // The crate has a Recorder too, but it goes inactive with its object, so
                        // only the volume hears the exit.
                        if (f == 5) find("Crate")->setActive(false);
                    },
                    10,
                    {"Volume enter Crate", "Crate enter Volume", "Volume exit Crate"}},
        TriggerCase{"DestroyedInside",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, 0});
                    },
                    [](int f) {
                        // The volume's Recorder reads the other object's name on exit, so the exit
                        // has to arrive while the destroyed crate can still be read.
                        if (f == 5) eng::destroy(find("Crate"));
                    },
                    10,
                    {"Volume enter Crate", "Volume exit Crate"}},
        TriggerCase{"VolumeSwitchedOffAroundBody",
                    [](eng::Scene& s) {
                        volume(s);
                        crate(s, "Crate", {0, 0, 0}, true);
                    },
                    [](int f) {
                        // The mirror of the crate being switched off: now the volume's Recorder is
                        // silent and the crate must be told.
                        if (f == 5) find("Volume")->setActive(false);
                    },
                    10,
                    {"Volume enter Crate", "Crate enter Volume", "Crate exit Volume"}},
        TriggerCase{"TwoBodiesOneLeaves",
                    [](eng::Scene& s) {
                        // The volume spans x = -3 to 3 and the two crates stand 2 m apart inside
                        // it, so they touch the volume but not each other.
                        volume(s, {0, 0, 0}, {6, 4, 2});
                        crate(s, "A", {-1.5f, 0, 0});
                        crate(s, "B", {1.5f, 0, 0});
                    },
                    [](int f) {
                        // A dynamic body is moved through its transform here, far outside in one
                        // frame. Only A's contact may end; B's must stay open without a second
                        // enter.
                        if (f == 5) find("A")->transform.setPosition({0, 0, 20});
                    },
                    10,
                    {"Volume enter A", "Volume enter B", "Volume exit A"}},
        TriggerCase{"KinematicOnPathFollower",
                    [](eng::Scene& s) {
                        volume(s);
                        auto* route = s.createObject("Route");
                        for (float z : {-10.0f, 10.0f}) s.createObject("P", route)->transform.setPosition({0, 0, z});
                        auto* container = route->addComponent<eng::WaypointContainer>();
                        eng::Object* car = s.createObject("Crate");
                        car->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
                        // No velocity is ever set on this body: it is kinematic and its motion
                        // comes from the PathFollower, and its contacts must still be found.
                        car->addComponent<eng::Rigidbody>()->isKinematic = true;
                        auto* f = car->addComponent<eng::PathFollower>();
                        f->route = eng::Ref<eng::WaypointContainer>(container);
                        // The 20 m between the two points take 2 s at this speed, within the 3 s
                        // that 150 frames last.
                        f->speed = 10.0f;
                    },
                    nullptr,
                    150,
                    {"Volume enter Crate", "Volume exit Crate"},
                    true},
        // Nothing moves: a wall standing in a volume is no contact.
        TriggerCase{"StaticColliderInVolumeIsSilent",
                    [](eng::Scene& s) {
                        volume(s);
                        auto* wall = s.createObject("Wall");
                        wall->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
                    },
                    nullptr,
                    10,
                    {}},
        TriggerCase{"IgnoredLayerPairIsSilent",
                    [](eng::Scene& s) {
                        // The crate is built in the middle of the volume, so it is the cleared
                        // pair alone that keeps the list empty.
                        eng::Physics::ignoreLayerCollision(8, 9);
                        volume(s)->layer = 9;
                        crate(s, "Crate", {0, 0, 0})->layer = 8;
                    },
                    nullptr,
                    10,
                    {}}),
    [](const ::testing::TestParamInfo<TriggerCase>& i) { return std::string(i.param.name); });

// Overlap is decided by the shapes, not their bounding boxes: each body stands where the boxes
// overlap but the shapes do not, then moves to where they do.
struct ShapeCase {
    const char* name;
    // Called after the Recorder and the Rigidbody are in place, with the body already at near; it
    // adds the colliders and may turn the body.
    std::function<void(eng::Object* volume, eng::Object* body)> shapes;
    glm::vec3 near;   // bounding boxes overlap, shapes apart
    glm::vec3 touch;  // shapes overlap
};

class TriggerShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TriggerShapes, ExactOutlineDecides) {
    const ShapeCase& c = GetParam();
    events().clear();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [&c](eng::Scene& s) {
        eng::Object* v = s.createObject("Volume");
        v->addComponent<Recorder>();
        eng::Object* b = s.createObject("Body");
        b->transform.setPosition(c.near);
        auto* rb = b->addComponent<eng::Rigidbody>();
        // Kinematic, so neither gravity nor a push moves the body from the exact spot the case
        // gives it.
        rb->isKinematic = true;
        c.shapes(v, b);
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.run(0.1, kStep);
    // Five steps at near must stay silent. A test on bounding boxes alone would already have
    // reported an enter.
    EXPECT_TRUE(events().empty());
    find("Body")->transform.setPosition(c.touch);
    engine.run(0.1, kStep);
    EXPECT_EQ(events(), std::vector<std::string>{"Volume enter Body"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerShapes,
    ::testing::Values(
        ShapeCase{"SphereAtABoxCorner",
                  [](eng::Object* v, eng::Object* b) {
                      // At near the sphere's bounding box starts at 0.75, inside the box's edge at
                      // 1, but its centre is 0.75 * sqrt(3) = 1.30 from the corner, more than the
                      // radius of 1. At touch the sphere reaches in to x = 0.5.
                      v->addComponent<eng::BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
                      b->addComponent<eng::SphereCollider>(1.0f);
                  },
                  {1.75f, 1.75f, 1.75f}, {1.5f, 0.0f, 0.0f}},
        ShapeCase{"TurnedBoxBesideABox",
                  [](eng::Object* v, eng::Object* b) {
                      v->addComponent<eng::BoxCollider>(glm::vec3(2.0f), glm::vec3(0.0f), true);
                      // Turned by 45 degrees the box reaches sqrt(2) = 1.41 along x. At near the
                      // centres are 2.55 apart along the diagonal, where the two half extents add
                      // up to 2.41, so a gap remains. At touch its edge reaches x = 0.79, inside
                      // the volume's side at 1.
                      b->transform.setEulerAngles({0, 45, 0});
                      b->addComponent<eng::BoxCollider>(glm::vec3(2.0f));
                  },
                  {2.3f, 0.0f, 1.3f}, {2.2f, 0.0f, 0.0f}},
        ShapeCase{"CapsuleBesideASphere",  // Bullet's closest-point query
                  [](eng::Object* v, eng::Object* b) {
                      // At near the capsule's axis stays more than 2 + 0.5 from the sphere's
                      // centre although the bounding boxes overlap. At touch the axis is 2.3 away,
                      // so they overlap by 0.2.
                      v->addComponent<eng::SphereCollider>(2.0f, glm::vec3(0.0f), true);
                      b->addComponent<eng::CapsuleCollider>();  // radius 0.5, height 2, upright
                  },
                  {2.2f, 2.2f, 0.0f}, {2.3f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

// The volume goes inactive in the middle of delivering the enter. The crate must still get its own
// enter and then one exit, while the volume's Recorder, now inactive, writes no exit. The
// remaining steps of the half second show that nothing is repeated.
TEST(Triggers, HandlerSwitchingItsVolumeOffEndsTheContactOnce) {
    // An objective volume that completes on entry and switches itself off (the common case).
    struct Completer : eng::Behaviour<Completer> {
        void onTriggerEnter(eng::Collider&) override {
            events().push_back("complete");
            object()->setActive(false);
        }
    };
    events().clear();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) {
        // Completer is added after the Recorder, and the expected list has "complete" after the
        // Recorder's line.
        volume(s)->addComponent<Completer>();
        crate(s, "Crate", {0, 0, 0}, true);
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.run(0.5, kStep);
    EXPECT_EQ(events(), (std::vector<std::string>{"Volume enter Crate", "complete", "Crate enter Volume",
                                                  "Crate exit Volume"}));
}

TEST(Triggers, ExitHandlerSwitchingCollidersOffWhileAVolumeChangesShape) {
    // The volume moves away by a change of its centre (seen by the rolling shape check), and
    // the crate's exit handler hides props: the collider list shrinks while it is being walked.
    // (Reading past its end shows in builds with _GLIBCXX_ASSERTIONS or a sanitizer.)
    struct HideProps : eng::Behaviour<HideProps> {
        void onTriggerExit(eng::Collider&) override {
            events().push_back("hide");
            for (int i = 0; i < 12; ++i) eng::activeScene()->find(("Prop" + std::to_string(i)).c_str())->setActive(false);
        }
    };
    events().clear();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) {
        for (int i = 0; i < 12; ++i) {
            eng::Object* p = s.createObject("Prop" + std::to_string(i));
            // The props stand from x = 20 to 53, 3 m apart and far from the volume, so they make
            // no contacts and add no events.
            p->transform.setPosition({20.0f + 3.0f * float(i), 0, 0});
            p->addComponent<eng::BoxCollider>();
        }
        volume(s, {0, 0, 0}, glm::vec3(4.0f));
        // HideProps comes after the Recorder, so "hide" follows "Crate exit Volume" in the list.
        crate(s, "Crate", {0, 0, 0}, true)->addComponent<HideProps>();
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.run(0.2, kStep);
    ASSERT_EQ(events(), (std::vector<std::string>{"Volume enter Crate", "Crate enter Volume"}));
    events().clear();
    // Only the collider's centre changes, not the transform, so the move has to be noticed from
    // the shape itself. Half a second, 25 steps, leaves time for that.
    find("Volume")->getComponent<eng::BoxCollider>()->center = {0, 50, 0};
    engine.run(0.5, kStep);
    EXPECT_EQ(events(), (std::vector<std::string>{"Volume exit Crate", "Crate exit Volume", "hide"}));
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(find(("Prop" + std::to_string(i)).c_str())->activeInHierarchy());
    // Still in step: moving it back is noticed and enters again.
    events().clear();
    find("Volume")->getComponent<eng::BoxCollider>()->center = {0, 0, 0};
    engine.run(0.5, kStep);
    EXPECT_EQ(events(), (std::vector<std::string>{"Volume enter Crate", "Crate enter Volume"}));
}

} // namespace

namespace {

// A vehicle drives in and out of objective volumes all through a level: once a contact has come
// and gone, the next ones allocate nothing.
TEST(Triggers, ContactsComingAndGoingAllocateNothingOnceWarm) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) {
        eng::Object* v = s.createObject("Volume");
        v->addComponent<eng::BoxCollider>(glm::vec3(4, 4, 4), glm::vec3(0.0f), true);
        crate(s, "Crate", {20, 0, 0});
        // body looks in the active scene, so this relies on the scene being active already while
        // it is built.
        body("Crate")->isKinematic = true;
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    // One cycle is one enter and one exit: five steps at the centre of the volume, then five at x
    // = 20, well outside.
    auto cycle = [&] {
        for (float x : {0.0f, 20.0f}) {
            find("Crate")->transform.setPosition({x, 0, 0});
            engine.run(0.1, kStep);
        }
    };
    // Storage that grows on the first contacts may do so in these two cycles, before counting
    // starts.
    cycle();
    cycle();
    const auto before = test_support::allocationsEverywhere();
    // 40 steps with four enters and four exits. The find calls and the frames themselves are
    // counted too, so they must not allocate either.
    for (int i = 0; i < 4; ++i) cycle();
    EXPECT_EQ(test_support::allocationsEverywhere() - before, 0u);
}

} // namespace
