/*
 * Exercises the ways objects reach each other: messages sent by name, references carried over when
 * an object is copied, events posted for the next frame, and events invoked on the spot. The two
 * components serve as test doubles, one noting each call it gets as a line of text and the other
 * only holding references. Most tests start from a fresh engine with an empty scene loaded; the
 * scene event test needs neither, because the event works on its own.
 */
#include "engine/core/engine.h"
#include "engine/core/events.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

namespace {

class Receiver : public eng::Behaviour<Receiver> {
public:
    std::vector<std::string> got;
    void Show(int n) { got.push_back("Show " + std::to_string(n)); }
    void Hit(glm::vec3 p) { got.push_back("Hit " + std::to_string(int(p.x))); }
    void Ping() { got.push_back("Ping"); }
    // Binds each message name to a method and its argument type. sendMessage and broadcastMessage
    // find the methods by these strings, so a renamed method can keep its message name.
    static void describe(eng::Ops<Receiver>& o) {
        o.op<int>("Show", &Receiver::Show);
        o.op<glm::vec3>("Hit", &Receiver::Hit);
        o.op("Ping", &Receiver::Ping);
    }
};

// Holds handles to objects and components, as scene content does.
class Linker : public eng::Behaviour<Linker> {
public:
    eng::ObjRef target;
    eng::Ref<Receiver> receiver;
    std::vector<eng::ObjRef> list;
    eng::ObjRef outside;
    eng::SceneEvent onFire;
};

// Loads a scene on construction, so declare it first in a test, before any object is created.
struct World {
    eng::Engine engine;
    World() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
    }
};

TEST(Messages, ReachReceiversAndLogMisses) {
    World w;
    auto* root = eng::createObject("Root");
    auto* r1 = root->addComponent<Receiver>();
    auto* child = eng::createObject("Child", root);
    auto* r2 = child->addComponent<Receiver>();
    eng::clearLog();

    EXPECT_TRUE(root->sendMessage("Show", 7));
    EXPECT_EQ(r1->got, std::vector<std::string>{"Show 7"});
    EXPECT_TRUE(r2->got.empty()) << "a plain message stays on its object";

    // The receiver that answers here is on the child, so a broadcast also goes down the hierarchy,
    // where the plain message above did not.
    EXPECT_TRUE(root->broadcastMessage("Hit", glm::vec3(3, 0, 0)));
    EXPECT_EQ(r2->got, std::vector<std::string>{"Hit 3"});

    EXPECT_FALSE(root->sendMessage("Nobody"));
    EXPECT_TRUE(eng::logContains("Message Nobody has no receiver on Root"));
    eng::clearLog();
    // The last argument says whether a missing receiver is worth a log line; the return value is
    // false either way.
    EXPECT_FALSE(root->sendMessage("Nobody", {}, false));
    EXPECT_TRUE(eng::logLines().empty()) << "an optional message logs nothing";

    child->setActive(false);
    EXPECT_FALSE(child->sendMessage("Ping", {}, false)) << "switched-off objects receive nothing";
}

TEST(Copies, InnerReferencesPointIntoTheCopy) {
    World w;
    auto* tmpl = eng::createObject("Template");
    auto* inner = eng::createObject("Inner", tmpl);
    auto* recv = inner->addComponent<Receiver>();
    auto* other = eng::createObject("Other");
    auto* link = tmpl->addComponent<Linker>();
    link->target = inner;
    link->receiver = recv;
    link->list = {inner, tmpl};
    link->outside = other;
    // The event holds a call bound to one particular component, so copying has to redirect the
    // call as well as the plain references.
    link->onFire.add(eng::call(recv, &Receiver::Ping));
    tmpl->setActive(false);

    auto* copy = eng::instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    auto* clink = copy->getComponent<Linker>();
    auto* cinner = copy->find("Inner");
    ASSERT_NE(cinner, nullptr);
    EXPECT_NE(cinner, inner);
    EXPECT_EQ(clink->target.get(), cinner);
    EXPECT_EQ(clink->receiver.get(), cinner->getComponent<Receiver>());
    EXPECT_EQ(clink->list[0].get(), cinner);
    EXPECT_EQ(clink->list[1].get(), copy);
    EXPECT_EQ(clink->outside.get(), other) << "references outside the template stay";
    clink->onFire.invoke();
    EXPECT_EQ(cinner->getComponent<Receiver>()->got, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(recv->got.empty()) << "the template's own receiver is untouched";
    EXPECT_FALSE(copy->activeSelf()) << "a copy keeps the template's switch";
}

TEST(AppEvents, EveryLiveSubscriberReceivesBetweenFrames) {
    World w;
    eng::AppEvent<> completed;
    auto* a = eng::createObject("A")->addComponent<Receiver>();
    auto* b = eng::createObject("B")->addComponent<Receiver>();
    // The first argument ties the subscription to its owner's life, which is how b's entry
    // disappears later without an explicit unsubscribe.
    completed.subscribe(a, [a] { a->Ping(); });
    completed.subscribe(b, [b] { b->Ping(); });
    completed.post();
    EXPECT_TRUE(a->got.empty()) << "delivery waits for the frame boundary";
    eng::destroy(b->object());
    w.engine.frame(1.0 / 60); // delivery, then b dies at the end of this frame
    completed.post();
    w.engine.frame(1.0 / 60);
    // One delivery for each of the two posts; a was alive for both.
    EXPECT_EQ(a->got.size(), 2u);
    EXPECT_EQ(completed.subscriberCount(), 1u) << "a destroyed subscriber is dropped";
}

// Callbacks that change the list while it is invoked: an added one waits for the next invoke, a
// removed one is not called, and the invoke itself allocates nothing.
TEST(SceneEvents, ChangesDuringAnInvokeAndNoAllocation) {
    eng::SceneEvent ev;
    std::vector<std::string> calls;
    uint32_t second = 0;
    // The callback captures by reference because the id in second is assigned only after this
    // callback has been added. A copy would still hold 0 when the event runs.
    ev.add([&] {
        calls.push_back("first");
        ev.remove(second);
        ev.add([&] { calls.push_back("added"); });
    });
    second = ev.add([&] { calls.push_back("second"); });
    ev.add([&] { calls.push_back("third"); });
    ev.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    // The first callback adds another one on every invoke, so the list is emptied before
    // allocations are measured.
    ev.clear();
    int ticks = 0;
    const auto counter = ev.add([&] { ++ticks; });
    ev.invoke(); // settles the list
    // The invokes run in every build; only the count is skipped where allocations are not counted.
    const auto before = test_support::countsAllocations() ? test_support::allocationsOnThisThread() : 0;
    for (int i = 0; i < 10; ++i) ev.invoke();
    if (test_support::countsAllocations()) {
        EXPECT_EQ(test_support::allocationsOnThisThread(), before);
    }
    // One settling invoke plus the ten measured ones.
    EXPECT_EQ(ticks, 11);
    ev.remove(counter);
    EXPECT_EQ(ev.size(), 0u);
}

} // namespace
