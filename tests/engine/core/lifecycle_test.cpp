/*
 * Runs small scenes through real engine frames and checks when component hooks run and when
 * objects disappear. Probe components write their hooks to a journal shared by the tests, so a
 * test that compares it clears it first. The table cases build a scene, act on it, run one last
 * frame and compare the whole journal with the expected order. The remaining tests cover handles
 * to destroyed objects, immediate and held scene loads, delayed destruction, hooks that create or
 * destroy during teardown, and coroutines that stop themselves.
 */
#include "probe.h"

#include "engine/core/time.h"

#include <algorithm>

#include <gtest/gtest.h>

using test::journal;
using test::Probe;

namespace {

// The journal is compared whole, so expected also lists what the scene's creation logged, unless
// act clears it. A null act means that loading and one frame are the entire case.
struct LifecycleCase {
    const char* name;
    // Builds the scene, then acts during the first frames; returns nothing, writes to the journal.
    std::function<void(eng::Scene&)> build;
    std::function<void(eng::Engine&)> act;
    std::vector<std::string> expected;
};

// Adds nothing to the base; it exists to tie the suite name to the parameter type.
class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksRunInOrder) {
    const auto& c = GetParam();
    journal().clear();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, c.build);
    ASSERT_TRUE(engine.loadSceneNow("S"));
    // Calling an empty std::function throws, and some cases pass nullptr here.
    if (c.act) c.act(engine);
    engine.frame(1.0 / 60);
    EXPECT_EQ(journal(), c.expected);
}

// Looks in the active scene, so it is meant for act, which runs after the scene has loaded.
eng::Object* obj(const char* path) { return eng::activeScene()->find(path); }

INSTANTIATE_TEST_SUITE_P(
    Table, Lifecycle,
    ::testing::Values(
        LifecycleCase{"CreationBeforeAnyStart",
                      [](eng::Scene& s) {
                          auto a = s.createObject("A");
                          a->addComponent<Probe>("A");
                          // B is a child of A, and each object gets awake and enable together
                          // before the next one. The starts wait for the first frame, when both
                          // exist, so a start hook can rely on the other object being awake.
                          auto b = s.createObject("B", a);
                          b->addComponent<Probe>("B");
                      },
                      nullptr,
                      {"awake A", "enable A", "awake B", "enable B", "start A", "start B"}},
        LifecycleCase{"InactiveObjectSleepsUntilSwitchedOn",
                      [](eng::Scene& s) {
                          auto a = s.createObject("A");
                          a->addComponent<Probe>("A");
                          // The object is switched off after the component was added, yet nothing
                          // is logged before the "--" marker. Creation hooks therefore run once
                          // the build has returned, not inside addComponent.
                          a->setActive(false);
                      },
                      [](eng::Engine&) {
                          journal().push_back("--");
                          obj("A")->setActive(true);
                      },
                      {"--", "awake A", "enable A", "start A"}},
        LifecycleCase{"DisabledComponentAwakesButDoesNotStart",
                      [](eng::Scene& s) { s.createObject("A")->addComponent<Probe>("A")->setEnabled(false); },
                      nullptr,
                      {"awake A"}},
        LifecycleCase{"SwitchOffParentDisablesChildrenParentFirst",
                      [](eng::Scene& s) {
                          auto a = s.createObject("A");
                          a->addComponent<Probe>("A");
                          s.createObject("B", a)->addComponent<Probe>("B");
                      },
                      [](eng::Engine&) {
                          journal().clear();
                          // No frame has run yet, so the final frame finds both objects off and
                          // logs no start for either.
                          obj("A")->setActive(false);
                      },
                      {"disable A", "disable B"}},
        LifecycleCase{"DestroyIsDeferredToTheEndOfTheFrame",
                      [](eng::Scene& s) {
                          auto a = s.createObject("A");
                          a->addComponent<Probe>("A")->logUpdates = true;
                          s.createObject("B", a)->addComponent<Probe>("B");
                      },
                      [](eng::Engine& e) {
                          // This frame gets the starts out of the way, so that the journal holds
                          // nothing but the destruction.
                          e.frame(1.0 / 60);
                          journal().clear();
                          // A still gets its update in the frame after the request. Then the whole
                          // subtree is disabled before anything in it is destroyed, parent first
                          // both times. B logs no update because its logUpdates was not set.
                          eng::destroy(obj("A"));
                          journal().push_back("destroy requested");
                      },
                      {"destroy requested", "update A", "disable A", "disable B", "destroy A", "destroy B"}},
        LifecycleCase{"CreatedDuringAFrameStartsNextFrame",
                      [](eng::Scene& s) { s.createObject("A")->addComponent<Probe>("A"); },
                      [](eng::Engine& e) {
                          e.frame(1.0 / 60);
                          journal().clear();
                          // logUpdates is set after the component exists but before the next
                          // frame, which runs start and then update in that order.
                          eng::createObject("C")->addComponent<Probe>("C")->logUpdates = true;
                      },
                      {"awake C", "enable C", "start C", "update C"}},
        LifecycleCase{"DestroyedBeforeStartNeverStarts",
                      [](eng::Scene& s) { s.createObject("A")->addComponent<Probe>("A"); },
                      [](eng::Engine&) {
                          journal().clear();
                          // The probe was awake and enabled but never started. It still gets
                          // disable and destroy, so a destroy hook cannot assume that start has
                          // run.
                          eng::destroy(obj("A"));
                      },
                      {"disable A", "destroy A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyed) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) { s.createObject("A")->addComponent<Probe>(); });
    engine.loadSceneNow("S");
    eng::Object* a = engine.sceneManager().activeScene()->find("A");
    eng::ObjRef ro(a);
    eng::Ref<Probe> rp(a->getComponent<Probe>());
    eng::destroy(a);
    EXPECT_TRUE(ro) << "still there until the end of the frame";
    // The request alone leaves the handles valid; the end of this frame is what empties them, both
    // the one to the object and the one to its component.
    engine.frame(1.0 / 60);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.get(), nullptr);
    // A new object reusing the slot is not mistaken for the old one.
    eng::Object* b = eng::createObject("B");
    EXPECT_FALSE(ro);
    EXPECT_TRUE(eng::ObjRef(b));
}

TEST(Handles, SceneLoadDestroysTheOldSceneAndRunsCreationFirst) {
    journal().clear();
    eng::Engine engine;
    auto& sm = engine.sceneManager();
    sm.registerScene("One", 0, [](eng::Scene& s) { s.createObject("A")->addComponent<Probe>("A"); });
    sm.registerScene("Two", 1, [](eng::Scene& s) {
        s.createObject("X")->addComponent<Probe>("X");
        s.createObject("Y")->addComponent<Probe>("Y");
    });
    engine.loadSceneNow("One");
    engine.frame(1.0 / 60);
    // The return value says that the request was accepted, not that the scene has changed. This
    // loads by build index, where 1 is "Two".
    ASSERT_TRUE(sm.loadScene(1));
    journal().push_back("requested");
    EXPECT_EQ(sm.activeSceneName(), "One") << "a synchronous load takes effect at the end of the frame";
    // The end of this frame does the whole swap: A is disabled and destroyed, then X and Y get
    // awake and enable. Their starts need the extra frame that follows.
    engine.frame(1.0 / 60);
    EXPECT_EQ(sm.activeSceneName(), "Two");
    EXPECT_EQ(sm.activeBuildIndex(), 1);
    engine.frame(1.0 / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake A", "enable A", "start A", "requested", "disable A",
                                                   "destroy A", "awake X", "enable X", "awake Y", "enable Y",
                                                   "start X", "start Y"}));
}

TEST(SceneLoad, AsyncHoldsActivationUntilAllowed) {
    eng::Engine engine;
    auto& sm = engine.sceneManager();
    sm.registerScene("Menu", 0, nullptr);
    sm.registerScene("Play", 1, nullptr);
    engine.loadSceneNow(0);
    auto op = sm.loadSceneAsync("Play");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    // Half a second of frames is ample for an empty scene, so what holds the load at 0.9 is the
    // flag and not lack of time.
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(sm.activeSceneName(), "Menu");
    op->allowSceneActivation = true;
    engine.frame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(sm.activeSceneName(), "Play");
    // An unknown name is refused at once with false and a log message, instead of failing later at
    // the end of a frame.
    EXPECT_FALSE(sm.loadScene("Nowhere"));
    EXPECT_TRUE(eng::logContains("No scene named Nowhere"));
}

} // namespace

namespace {
TEST(Destroy, AfterADelayInScaledTime) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    eng::ObjRef doomed(eng::createObject("Doomed"));
    eng::destroy(doomed.get(), 0.5f);
    // Four steps of 0.1 s leave 0.1 s of the 0.5 s delay. The 2 s at time scale 0 add nothing, and
    // the single step after it uses up the rest.
    engine.run(0.4, 0.1);
    EXPECT_TRUE(doomed);
    eng::Time::setTimeScale(0);
    engine.run(2.0, 0.1);
    EXPECT_TRUE(doomed) << "a paused game holds the delay";
    eng::Time::setTimeScale(1);
    engine.run(0.1, 0.1);
    EXPECT_FALSE(doomed);
}
} // namespace

namespace {
// Tears down its sibling helper from its own disable hook, and leaves a marker behind when destroyed.
class Owner : public eng::Behaviour<Owner> {
public:
    bool spawnOnDestroy = false;
    void onDisable() override {
        // When the whole object is being destroyed, the helper is already on its way out, so this
        // asks for its destruction a second time. The test expects one destroy hook all the same.
        if (auto* h = getComponent<Probe>()) eng::destroy(h);
    }
    void onDestroy() override {
        if (spawnOnDestroy) {
            eng::Object* m = eng::createObject("Marker");
            // Tells apart an object that was made from a null result, so the journal shows whether
            // a scene was still active during teardown.
            journal().push_back(m ? "marker made" : "no scene");
        }
    }
};

TEST(Destroy, HooksThatDestroyOrCreateDuringTeardownAreSafe) {
    journal().clear();
    eng::Engine engine;
    auto& sm = engine.sceneManager();
    sm.registerScene("A", 0, [](eng::Scene& s) {
        auto* o = s.createObject("O");
        o->addComponent<Owner>()->spawnOnDestroy = true;
        o->addComponent<Probe>("helper");
    });
    sm.registerScene("B", 1, nullptr);
    engine.loadSceneNow("A");
    engine.frame(0.1);
    eng::destroy(sm.activeScene()->find("O"));
    engine.frame(0.1); // the helper goes with its object, once (ASan checks the memory)
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "destroy helper"), 1);
    // The marker was created while O was being torn down at the end of the frame. It must survive,
    // since it belongs to the scene and not to O.
    EXPECT_NE(sm.activeScene()->find("Marker"), nullptr);

    // Gives the marker the same hook, so that unloading the scene creates yet another object in
    // the middle of teardown. This Owner has no helper, which is why onDisable checks for null.
    sm.activeScene()->find("Marker")->addComponent<Owner>()->spawnOnDestroy = true;
    journal().clear();
    engine.loadSceneNow("B");
    EXPECT_EQ(journal(), std::vector<std::string>{"marker made"}) << "made while the old scene is still active";
    // The late marker must be destroyed with the old scene; if it were carried over, the new scene
    // would count 1.
    EXPECT_EQ(sm.activeScene()->objectCount(), 0u) << "and gone with it";
}

// Ends its own coroutine from inside the body, before the first co_await, in one of two ways. The
// counter after the wait shows whether it was resumed regardless.
class SelfStopper : public eng::Behaviour<SelfStopper> {
public:
    int resumed = 0;
    bool switchOff = false;
    eng::Co run() {
        if (switchOff) object()->setActive(false);
        else stopAllCoroutines();
        co_await eng::nextFrame();
        ++resumed;
    }
};

TEST(Sequences, CanBeStoppedInTheirFirstSegment) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    for (bool off : {false, true}) {
        auto* c = eng::createObject("C")->addComponent<SelfStopper>();
        c->switchOff = off;
        c->startCoroutine(c->run());
        // Five frames are more than the single frame the coroutine waits for, so one that was
        // still alive would have raised the counter.
        engine.run(0.5, 0.1);
        EXPECT_EQ(c->resumed, 0) << (off ? "switched its object off" : "stopped itself");
    }
    // A stopped sequence must also leave the engine's list; a leftover entry would not show in the
    // resumed counter.
    EXPECT_EQ(engine.runningSequences(), 0u);
}
} // namespace
