// The frame walks: each hook's list holds only the components whose type overrides it, in
// creation order, and keeps that order as components come and go.
#include "probe.h"

#include <gtest/gtest.h>

using test::journal;
using test::Probe;

namespace {

// awake is not one of the per-frame hooks, so this type must appear in none of the three lists
// checked below.
class Inert : public eng::Behaviour<Inert> {
public:
    void awake() override {}
};
// With no public section the override is private. A virtual call through the base still reaches
// it, so the detection must not depend on access.
class FixedOnly : public eng::Behaviour<FixedOnly> {
    void fixedUpdate() override { journal().push_back("fixed"); } // a hidden override still counts
};
class LateFamily : public eng::Component {
public:
    void lateUpdate() override { journal().push_back("late"); }
};
// Overrides nothing itself and inherits lateUpdate from the class in between, so detection has to
// look at the whole chain of bases and not just at the type's own members.
class LateMember : public eng::Behaviour<LateMember, LateFamily> {};

bool listed(eng::Scene& s, eng::FrameHook h, eng::Component* c) {
    const auto& l = s.componentsWith(h);
    return std::find(l.begin(), l.end(), c) != l.end();
}

TEST(FrameWalk, ListsOnlyTheHooksATypeOverrides) {
    using H = eng::FrameHook;
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    eng::Scene& s = *engine.sceneManager().activeScene();
    eng::Object* o = eng::createObject("O");
    eng::Component* inert = o->addComponent<Inert>();
    eng::Component* fixed = o->addComponent<FixedOnly>();
    eng::Component* late = o->addComponent<LateMember>();
    eng::Component* probe = o->addComponent<Probe>("P");
    struct Case {
        eng::Component* c;
        bool fixed, update, late;
    };
    // The flags stand for fixed, update and late. Each component is checked against all three
    // lists, so a wrong extra entry fails as well as a missing one.
    for (const Case& k : {Case{inert, false, false, false}, Case{fixed, true, false, false},
                          Case{late, false, false, true}, Case{probe, false, true, false}}) {
        EXPECT_EQ(listed(s, H::FixedUpdate, k.c), k.fixed) << k.c->typeName();
        EXPECT_EQ(listed(s, H::Update, k.c), k.update) << k.c->typeName();
        EXPECT_EQ(listed(s, H::LateUpdate, k.c), k.late) << k.c->typeName();
    }
    // A copy walks the same hooks as its template.
    eng::Object* copy = eng::instantiate(o);
    engine.frame(0.02);
    EXPECT_TRUE(listed(s, H::LateUpdate, copy->getComponent<LateMember>()));
    EXPECT_FALSE(listed(s, H::Update, copy->getComponent<Inert>()));
    // The copy's first frame is already over, so the journal is cleared to compare one settled
    // frame.
    journal().clear();
    engine.frame(0.02);
    // A frame of 0.02 s makes one fixed step here, so the original and the copy log once each per
    // hook. The walk goes hook by hook, not object by object: both fixed updates come before
    // either late update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"fixed", "fixed", "late", "late"}));
}

TEST(FrameWalk, KeepsCreationOrderAsComponentsComeAndGo) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    // The Inert component comes first on each object, so creation order in the update list has to
    // hold with unlisted components in between.
    auto updater = [](const char* name) {
        eng::Object* o = eng::createObject(name);
        o->addComponent<Inert>();
        auto* p = o->addComponent<Probe>(name);
        p->logUpdates = true;
        return p;
    };
    updater("A");
    eng::Object* b = updater("B")->object();
    Probe* c = updater("C");
    engine.frame(1.0 / 60);
    // B is taken from the middle of the list, which would upset the order if the last entry were
    // moved into the gap. Here the whole object goes, while for C further down just the component
    // is destroyed.
    eng::destroy(b);
    engine.frame(1.0 / 60);
    updater("D");
    eng::destroy(c);
    engine.frame(1.0 / 60); // D starts, C goes at the end of this frame
    journal().clear();
    engine.frame(1.0 / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"update A", "update D"}));
    // The size counts entries, so a slot left behind by B or C would show up here even if the walk
    // skipped it.
    EXPECT_EQ(engine.sceneManager().activeScene()->componentsWith(eng::FrameHook::Update).size(), 2u);
}

} // namespace
