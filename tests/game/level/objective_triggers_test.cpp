// The objective triggers: what completes each member, the completion's steps (sound, event,
// marker, arrows, switch-off), the station stop's standing test, the trash zone and groups.
#include "tests/support/case_name.h"
#include "trigger_world.h"

#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/level/detect_trash_trigger.h"
#include "game/level/detect_trigger_parent.h"
#include "game/level/detect_trigger_tag.h"
#include "game/level/detect_trigger_tag_fail.h"
#include "game/level/detect_trigger_tag_speed.h"

#include <functional>

namespace {

using trigger_test::TriggerWorld;

// --- What completes each member, and what its completion does ------------------------------

struct EntryCase {
    const char* name;
    std::function<DetectTrigger*(TriggerWorld&)> make;
    const char* tag;
    bool completes;
    int checkpoints;   // "Checkpoint" sounds
    bool levelEnds;    // the level fails (score 0, scenario 0)
    bool takesMarker;
};

DetectTrigger* base(TriggerWorld& w) { return w.trigger<DetectTrigger>("Goal", {5, 0, 5}); }
DetectTrigger* tagged(TriggerWorld& w) {
    auto* t = w.trigger<DetectTriggerTag>("Goal", {5, 0, 5}, nullptr, false);
    t->tagtoDetect = {"Player", "TrainEngine"};
    t->object()->setActive(true);
    return t;
}
DetectTrigger* failZone(TriggerWorld& w, bool marker) {
    auto* t = w.trigger<DetectTriggerTag_Fail>("Goal", {5, 0, 5}, nullptr, false);
    t->tagtoDetect = {"Player"};
    t->hasElemental = marker;
    t->object()->setActive(true);
    return t;
}

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, CompletesOnceWithItsEffects) {
    const EntryCase& c = GetParam();
    TriggerWorld w;
    DetectTrigger* t = c.make(w);
    EXPECT_EQ(w.marker->activeSelf(), c.takesMarker);
    if (c.takesMarker) {
        EXPECT_EQ(w.marker->transform.position(), glm::vec3(5, 0, 5));
    }
    EXPECT_TRUE(w.arrowsOn());
    EXPECT_TRUE(w.arrowsAt(t->object()));

    eng::Collider* v = w.vehicle(c.tag);
    t->onTriggerEnter(*v);
    EXPECT_EQ(t->done, c.completes);
    if (!c.completes) {
        EXPECT_TRUE(t->object()->activeSelf());
        EXPECT_TRUE(w.events.empty());
        return;
    }
    t->onTriggerEnter(*v); // a second entry of a done trigger does nothing
    t->Check_Completed();
    EXPECT_EQ(w.events, std::vector<std::string>{"Goal done"});
    EXPECT_EQ(w.checkpointSounds(), c.checkpoints);
    EXPECT_EQ(w.levelEnded(), c.levelEnds);
    EXPECT_FALSE(t->object()->activeSelf());
    EXPECT_FALSE(w.marker->activeSelf());
    EXPECT_FALSE(w.arrowsOn());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Entry,
    ::testing::Values(EntryCase{"BaseByPlayer", base, "Player", true, 1, false, true},
                      EntryCase{"BaseIgnoresOtherTags", base, "TrainEngine", false, 0, false, true},
                      EntryCase{"TagListed", tagged, "TrainEngine", true, 1, false, true},
                      EntryCase{"TagCaseSensitive", tagged, "player", false, 0, false, true},
                      EntryCase{"TagUnlisted", tagged, "Trash", false, 0, false, true},
                      // Silent, and the level ends as failed.
                      EntryCase{"FailZone", [](TriggerWorld& w) { return failZone(w, false); }, "Player", true, 0,
                                true, false},
                      EntryCase{"FailZoneWithMarker", [](TriggerWorld& w) { return failZone(w, true); }, "Player",
                                true, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectTriggerFail, EndsTheLevelFailedWithScoreZeroAndScenarioZero) {
    TriggerWorld w;
    DetectTrigger* t = failZone(w, false);
    Level_Changer* flow = w.flow();
    t->onTriggerEnter(*w.vehicle("Player"));
    ASSERT_TRUE(w.levelEnded());
    w.frames(110);
    EXPECT_EQ(flow->resultFailScenario(), -1); // no result yet
    w.frames(20);                              // two seconds after the entry
    EXPECT_TRUE(eng::logContains("Level Failed Panel"));
    EXPECT_EQ(flow->resultScore(), 0);
    EXPECT_EQ(flow->resultFailScenario(), 0);
}

TEST(DetectTriggerReenable, DoneTriggerLeavesMarkerAndArrowsOnTheCurrentObjective) {
    TriggerWorld w;
    auto* first = w.trigger<DetectTrigger>("First", {1, 0, 0});
    first->onTriggerEnter(*w.vehicle("Player"));
    auto* next = w.trigger<DetectTrigger>("Next", {9, 0, 0});
    ASSERT_TRUE(w.arrowsAt(next->object()));

    first->object()->setActive(true);
    EXPECT_EQ(w.marker->transform.position(), glm::vec3(9, 0, 0));
    EXPECT_TRUE(w.marker->activeSelf());
    EXPECT_TRUE(w.arrowsAt(next->object()));
    EXPECT_TRUE(w.arrowsOn());
    first->onTriggerEnter(*w.vehicle("Player"));
    EXPECT_EQ(w.events, std::vector<std::string>{"First done"});
    // Switching the done one off again leaves them too.
    first->object()->setActive(false);
    EXPECT_TRUE(w.arrowsOn());
}

TEST(DetectTriggerReenable, SwitchingOffAWaitingTriggerTakesTheArrowsDown) {
    TriggerWorld w;
    auto* t = tagged(w);
    t->object()->setActive(false);
    EXPECT_FALSE(w.arrowsOn());
    EXPECT_FALSE(t->done);
}

TEST(DetectTriggerHasDirection, OffLeavesTheArrowsAlone) {
    TriggerWorld w;
    auto* t = w.trigger<DetectTriggerTag_Fail>("Zone", {}, nullptr, false);
    t->HasDirection = false;
    t->tagtoDetect = {"Player"};
    t->object()->setActive(true);
    EXPECT_FALSE(w.arrowsOn());
    auto* goal = w.trigger<DetectTrigger>("Goal", {3, 0, 0});
    t->object()->setActive(false);
    EXPECT_TRUE(w.arrowsAt(goal->object()));
    EXPECT_TRUE(w.arrowsOn());
}

// Every reference the family follows may be missing: the step is skipped.
TEST(DetectTriggerMissingReferences, CompleteWithoutManagerAudioMarkerOrTrain) {
    const TriggerWorld::Options worlds[] = {{false, false, false, false}, {true, false, false, false}};
    for (const auto& o : worlds) {
        SCOPED_TRACE(o.manager ? "manager without audio, marker or train" : "no level manager");
        TriggerWorld w(o);
        std::vector<DetectTrigger*> all = {w.trigger<DetectTrigger>("Base"), w.trigger<DetectTriggerTag>("Tag"),
                                           w.trigger<DetectTriggerTag_Fail>("Fail"),
                                           w.trigger<DetectTriggerTagSpeed>("Station"),
                                           w.trigger<DetectTrashTrigger>("Trash")};
        for (DetectTrigger* t : all) {
            t->Check_Completed();
            EXPECT_TRUE(t->done);
            EXPECT_FALSE(t->object()->activeSelf());
        }
        EXPECT_EQ(w.events.size(), all.size());
    }
}

// --- Station stop ---------------------------------------------------------------------------

// A station volume watching "TrainEngine"; the vehicle is moved by hand before each frame.
struct Station {
    TriggerWorld w;
    DetectTriggerTagSpeed* stop = nullptr;
    eng::Collider* loco = nullptr;
    Station() {
        stop = w.trigger<DetectTriggerTagSpeed>("Station", {}, nullptr, false);
        stop->tagtoDetect = {"TrainEngine"};
        stop->object()->setActive(true);
        loco = w.vehicle("TrainEngine", {0, 0, -2});
    }
    eng::Object* car() { return loco->object(); }
    /// Moves `speed` units per second for `seconds` at `fps`; true once the stop completed.
    bool drive(float speed, double seconds, double fps) {
        const int n = int(seconds * fps + 0.5);
        for (int i = 0; i < n && !stop->done; ++i) {
            car()->transform.translate({0, 0, float(speed / fps)}, true);
            w.frames(1, 1.0 / fps);
        }
        return stop->done;
    }
};

struct StandCase {
    const char* name;
    float speed; // route units per second through the volume
    double fps;
    bool completes;
};

class StationStop : public ::testing::TestWithParam<StandCase> {};

// The same speed gives the same result at any frame rate: 12 units a second is the line
// (0.2 units a frame at 60 frames a second).
TEST_P(StationStop, StandingIsASpeedNotADistanceAFrame) {
    const StandCase c = GetParam();
    Station s;
    s.stop->onTriggerEnter(*s.loco);
    EXPECT_EQ(s.drive(c.speed, 0.3, c.fps), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Table, StationStop,
                         ::testing::Values(StandCase{"Speed0At60FpsDocks", 0, 60, true}, StandCase{"Speed6At30FpsDocks", 6, 30, true}, StandCase{"Speed6At60FpsDocks", 6, 60, true},
                                           StandCase{"Speed6At144FpsDocks", 6, 144, true}, StandCase{"Speed11At144FpsDocks", 11, 144, true},
                                           StandCase{"Speed15At30FpsPassesThrough", 15, 30, false}, StandCase{"Speed15At60FpsPassesThrough", 15, 60, false},
                                           StandCase{"Speed15At144FpsPassesThrough", 15, 144, false}, StandCase{"Speed40At60FpsPassesThrough", 40, 60, false}),
                         test_support::caseName);

TEST(StationStopWatch, SlowDriveThroughCompletesAndDocksTheTrain) {
    Station s;
    s.stop->onTriggerEnter(*s.loco);
    EXPECT_TRUE(s.drive(6, 1, 60)); // 0.1 units a frame, never stopping
    EXPECT_TRUE(s.w.train->DockedOnStation);
    EXPECT_EQ(s.w.checkpointSounds(), 1);
    EXPECT_FALSE(s.w.marker->activeSelf()); // HasElemental (default) keeps the marker off the station
}

TEST(StationStopWatch, FastArrivalThenStopCompletesOnlyAfterStopping) {
    Station s;
    s.stop->onTriggerEnter(*s.loco);
    EXPECT_FALSE(s.drive(30, 0.5, 60));
    EXPECT_TRUE(s.drive(0, 0.25, 60));
}

TEST(StationStopWatch, PausedFramesNeverComplete) {
    Station s;
    s.stop->onTriggerEnter(*s.loco);
    eng::Time::setTimeScale(0);
    s.w.frames(30);
    EXPECT_FALSE(s.stop->done);
    eng::Time::setTimeScale(1);
    s.w.frames(8);
    EXPECT_TRUE(s.stop->done);
}

// The last position is taken on entry: an untouched one (the origin) or one left from an
// earlier watch never makes a fast train look as if it stood.
TEST(StationStopWatch, StaleLastPositionNeverCompletes) {
    Station s;
    s.car()->transform.setPosition({0, 0, -3}); // at 30 a second it reaches the origin in 0.1 s
    s.stop->onTriggerEnter(*s.loco);
    EXPECT_FALSE(s.drive(30, 0.3, 60));
    s.stop->onTriggerExit(*s.loco);
    s.car()->transform.setPosition(s.stop->_lastPosition - glm::vec3(0, 0, 3));
    s.stop->onTriggerEnter(*s.loco);
    EXPECT_FALSE(s.drive(30, 0.3, 60));
}

TEST(StationStopWatch, SecondColliderIgnoredAndAnyListedLeaverEndsTheWatch) {
    Station s;
    eng::Collider* other = s.w.vehicle("TrainEngine", {0, 0, 1});
    s.stop->onTriggerEnter(*s.loco);
    s.stop->onTriggerEnter(*other);
    EXPECT_EQ(s.stop->_enterTarget.get(), s.car());
    // The watched one moves fast; the other one standing still does not count.
    EXPECT_FALSE(s.drive(30, 0.1, 60));
    s.stop->onTriggerExit(*s.w.vehicle("Wagon"));
    EXPECT_EQ(s.stop->_enterTarget.get(), s.car()); // an unlisted tag leaving changes nothing
    s.stop->onTriggerExit(*other);
    EXPECT_FALSE(s.stop->_enterTarget);
    EXPECT_FALSE(s.drive(0, 0.5, 60)); // standing, but no longer watched
}

// A body moved by physics moves only on frames with a fixed step; at 60 frames a second over
// 50 steps, one frame in six has none. A fast body must not read as standing on those.
TEST(StationStopWatch, PhysicsBodyIsNotStandingOnFramesWithoutAStep) {
    TriggerWorld w;
    auto* stop = w.trigger<DetectTriggerTagSpeed>("Station", {}, nullptr, false);
    stop->tagtoDetect = {"Player"};
    stop->object()->getComponent<eng::BoxCollider>()->size = {6, 6, 60};
    stop->object()->setActive(true);
    eng::Collider* truck = w.vehicle("Player", {0, 0, -40});
    auto* rb = truck->object()->addComponent<eng::Rigidbody>();
    rb->useGravity = false;
    w.frames(1);
    rb->setVelocity({0, 0, 20});
    for (int i = 0; i < 240 && truck->object()->transform.position().z < 30; ++i) w.frames(1);
    ASSERT_GT(truck->object()->transform.position().z, 30.0f) << "drove through";
    EXPECT_FALSE(stop->done);
}

// --- Trash zone -----------------------------------------------------------------------------

struct Yard {
    TriggerWorld w;
    DetectTrashTrigger* zone = nullptr;
    std::vector<eng::Collider*> pieces;
    explicit Yard(int n) {
        zone = w.trigger<DetectTrashTrigger>("Yard", {}, nullptr, false);
        for (int i = 0; i < n; ++i) {
            eng::Collider* p = w.vehicle("Trash", {float(i), 0, 0});
            p->object()->addComponent<eng::Rigidbody>()->isKinematic = true;
            pieces.push_back(p);
            zone->trash.emplace_back(p->object());
        }
        zone->object()->setActive(true);
    }
    void arrive() { zone->onTriggerEnter(*w.vehicle("ConstructionVehicle")); }
};

TEST(TrashZone, VehicleLoosensThePiecesAndEachListedPieceCountsOnce) {
    Yard y(2);
    EXPECT_EQ(y.zone->count, 2);
    y.zone->onTriggerExit(*y.pieces[0]); // before the vehicle came: not counted
    EXPECT_EQ(y.zone->count, 2);
    y.arrive();
    EXPECT_TRUE(eng::logContains("Chal Ja"));
    EXPECT_FALSE(y.w.marker->activeSelf());
    EXPECT_FALSE(y.w.arrowsOn());
    for (auto* p : y.pieces) EXPECT_FALSE(p->object()->getComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_FALSE(y.zone->done);

    y.zone->onTriggerExit(*y.pieces[0]);
    y.zone->onTriggerExit(*y.pieces[0]); // rolled back in and out again
    y.zone->onTriggerExit(*y.w.vehicle("Trash")); // not one of the listed pieces
    EXPECT_EQ(y.zone->count, 1);
    EXPECT_FALSE(y.zone->done);
    y.zone->onTriggerExit(*y.pieces[1]);
    EXPECT_TRUE(y.zone->done);
    EXPECT_EQ(y.w.events, std::vector<std::string>{"Yard done"});
    EXPECT_EQ(y.w.checkpointSounds(), 1);
}

TEST(TrashZone, EmptyZoneCompletesWhenTheVehicleArrives) {
    Yard y(0);
    y.zone->onTriggerExit(*y.w.vehicle("Trash"));
    EXPECT_FALSE(y.zone->done);
    y.arrive();
    EXPECT_TRUE(y.zone->done);
}

// --- Groups ---------------------------------------------------------------------------------

struct Row {
    TriggerWorld w;
    eng::Object* group = nullptr;
    DetectTriggerParent* parent = nullptr;
    std::vector<DetectTrigger*> kids;
    Row() {
        group = eng::createObject("Row");
        group->setActive(false);
        parent = group->addComponent<DetectTriggerParent>();
        for (const char* name : {"T1", "T2", "T3"}) kids.push_back(w.trigger<DetectTrigger>(name, {}, group));
        group->setActive(true);
        w.frames(1); // the group gathers its triggers when the scene starts
    }
};

struct GroupCase {
    const char* name;
    std::vector<int> entered; // 1-based, in order
    std::vector<bool> done;
    bool groupDone;
    std::vector<std::string> events;
};

class Group : public ::testing::TestWithParam<GroupCase> {};

TEST_P(Group, LaterEntryCompletesTheSkippedOnesInOrder) {
    const GroupCase& c = GetParam();
    Row r;
    ASSERT_EQ(r.parent->ChildTransform.size(), 3u);
    for (int i : c.entered) r.kids[size_t(i - 1)]->onTriggerEnter(*r.w.vehicle("Player"));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.kids[i]->done, c.done[i]) << "T" << i + 1;
    EXPECT_EQ(r.parent->done, c.groupDone);
    EXPECT_EQ(r.group->activeSelf(), !c.groupDone);
    EXPECT_EQ(r.w.events, c.events);
    EXPECT_EQ(r.w.checkpointSounds(), int(c.events.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Group,
    ::testing::Values(GroupCase{"SecondCompletesTheFirst", {2}, {true, true, false}, false, {"T1 done", "T2 done"}},
                      GroupCase{"LastCompletesTheGroup", {3}, {true, true, true}, true, {"T1 done", "T2 done", "T3 done"}},
                      GroupCase{"FirstThenLastCompletesTheGroup", {1, 3}, {true, true, true}, true, {"T1 done", "T2 done", "T3 done"}},
                      GroupCase{"FirstTwoLeaveTheGroupOpen", {1, 2}, {true, true, false}, false, {"T1 done", "T2 done"}}),
    test_support::caseName);

// Passing over a failure zone in a group only marks it done: it never ends the level there.
TEST(GroupPassOver, SkippedFailZoneDoesNotEndTheLevel) {
    TriggerWorld w;
    eng::Object* group = eng::createObject("Row");
    group->setActive(false);
    auto* parent = group->addComponent<DetectTriggerParent>();
    auto* zone = w.trigger<DetectTriggerTag_Fail>("Zone", {}, group);
    zone->tagtoDetect = {"Player"};
    auto* last = w.trigger<DetectTrigger>("Last", {}, group);
    group->setActive(true);
    w.frames(1);
    last->onTriggerEnter(*w.vehicle("Player"));
    EXPECT_TRUE(zone->done);
    EXPECT_FALSE(zone->object()->activeSelf());
    EXPECT_FALSE(w.levelEnded());
    EXPECT_TRUE(parent->done);
    EXPECT_EQ(w.events, std::vector<std::string>{"Last done"});
}

} // namespace
