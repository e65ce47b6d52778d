// Keyboard and gamepad focus: where it starts, how Tab, the arrows, the D-pad and the stick move
// it, what presses it, how a pop-up traps it and gives it back, and when the ring shows.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/builder.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using eng::GamepadButton;
using eng::Input;
using eng::Key;
using eng::Object;

// A screen (scope "Screen", starting on "Go") laid out as
//     A   B   C        top row
//         Go           middle
//     Off     D        bottom row ("Off" greyed out); "Hidden" inactive beside Go
// with "Prev"/"Next" as its carousel steps, and a pop-up "Popup" (a scope over it, closed)
// holding "Ok" and "Cancel".
struct FocusScene {
    std::map<std::string, int> presses;
    Object* screen = nullptr;
    Object* popup = nullptr;

    Object* button(Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size = {160, 60}) {
        Object* b = eng::createUiObject(parent, name, {0.5f, 0.5f}, size, pos);
        b->addComponent<eng::Image>();
        b->addComponent<eng::Button>()->onClick.add([this, name] { ++presses[name]; });
        return b;
    }

    void build() {
        Object* c = eng::createCanvas("Canvas");
        screen = eng::createStretchedUiObject(c, "Screen");
        auto* scope = screen->addComponent<eng::FocusScope>();
        button(screen, "A", {-300, 200});
        button(screen, "B", {0, 200});
        button(screen, "C", {300, 200});
        Object* go = button(screen, "Go", {0, 0});
        button(screen, "Hidden", {300, 0})->setActive(false);
        button(screen, "Off", {-300, -200})->getComponent<eng::Button>()->interactable = false;
        button(screen, "D", {300, -200});
        scope->firstFocus = {eng::ObjRef(go)};
        scope->previous = eng::ObjRef(button(c, "Prev", {-560, -320}, {60, 60}));
        scope->next = eng::ObjRef(button(c, "Next", {560, -320}, {60, 60}));
        popup = eng::createStretchedUiObject(c, "Popup");
        popup->addComponent<eng::Image>(); // the backdrop swallows the pointer
        popup->addComponent<eng::FocusScope>();
        button(popup, "Ok", {-100, 0});
        button(popup, "Cancel", {100, 0});
        popup->setActive(false);
    }
};

struct Focus : ::testing::Test {
    eng::Engine engine;
    FocusScene ui;
    void SetUp() override {
        Input::reset();
        eng::Screen::setSize(1280, 720);
        engine.sceneManager().registerScene("focus", 0, [&](eng::Scene&) { ui.build(); });
        ASSERT_TRUE(engine.loadSceneNow("focus"));
        frame();
    }
    void TearDown() override { Input::reset(); }
    void frame() { engine.frame(1.0 / 60); }
    void tap(Key k) {
        Input::setKeyState(k, true);
        Input::setKeyState(k, false);
        frame();
    }
    void pad(GamepadButton b) {
        Input::setGamepadButton(b, true);
        Input::setGamepadButton(b, false);
        frame();
    }
    std::string focused() {
        Object* f = eng::UiSystem::get().focused();
        return f ? f->name : "";
    }
};

TEST_F(Focus, StartsOnTheMainActionAndTheKeysWalkTheShownElements) {
    EXPECT_EQ(focused(), "Go");
    // The ring waits for the first focus key, which then moves at once.
    EXPECT_FALSE(eng::UiSystem::get().focusRingShown());
    const struct Step {
        std::function<void(Focus&)> press;
        const char* to;
    } steps[] = {
        {[](Focus& f) { f.tap(Key::Up); }, "B"},
        {[](Focus& f) { EXPECT_TRUE(eng::UiSystem::get().focusRingShown()); f.tap(Key::Left); }, "A"},
        {[](Focus& f) { f.tap(Key::Left); }, "A"}, // nothing further left: it stays
        {[](Focus& f) { f.tap(Key::Tab); }, "B"},   // reading order: the top row left to right
        {[](Focus& f) { f.tap(Key::Tab); }, "C"},
        {[](Focus& f) {
             // Two taps inside one frame move twice.
             Input::setKeyState(Key::Tab, true);
             Input::setKeyState(Key::Tab, false);
             f.tap(Key::Tab);
         }, "D"},
        // (past Go) greyed-out Off and inactive Hidden are skipped
        {[](Focus& f) { f.tap(Key::Tab); }, "A"},   // and round again
        {[](Focus& f) {
             Input::setKeyState(Key::LeftShift, true);
             f.tap(Key::Tab);
             Input::setKeyState(Key::LeftShift, false);
         }, "D"},
        {[](Focus& f) { f.pad(GamepadButton::DpadUp); }, "C"},
        {[](Focus& f) { f.pad(GamepadButton::DpadDown); }, "D"}, // straight below beats nearer but aside (Go)
        {[](Focus& f) {
             Input::setGamepadAxis(eng::GamepadAxis::LeftX, -1);
             f.frame();
             f.frame(); // held: one move per push
             Input::setGamepadAxis(eng::GamepadAxis::LeftX, 0);
             f.frame();
         }, "Go"},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.press(*this);
        EXPECT_EQ(focused(), s.to) << "step " << i;
        ++i;
    }
}

TEST_F(Focus, EnterSpaceAndTheGamepadsAPressOnceAndTheKeysReachNoOneElse) {
    const struct Case {
        const char* name;
        std::function<void(Focus&)> press;
    } cases[] = {
        {"enter", [](Focus& f) { f.tap(Key::Return); }},
        {"space", [](Focus& f) { f.tap(Key::Space); }},
        {"gamepad a", [](Focus& f) { f.pad(GamepadButton::South); }},
    };
    int expected = 0;
    for (const Case& c : cases) {
        c.press(*this);
        EXPECT_EQ(ui.presses["Go"], ++expected) << c.name;
    }
    // Held on a focused element, Space is the UI's: the handbrake ("Jump") never sees it.
    Input::setKeyState(Key::Space, true);
    frame();
    EXPECT_FALSE(Input::getButton("Jump"));
    frame();
    EXPECT_FALSE(Input::getButton("Jump"));
    Input::setKeyState(Key::Space, false);
    frame();
    EXPECT_EQ(ui.presses["Go"], expected + 1);
}

TEST_F(Focus, APopUpTrapsFocusUntilItClosesThenItReturns) {
    tap(Key::Up); // on B
    ui.popup->setActive(true);
    frame();
    EXPECT_EQ(focused(), "Ok");
    for (Key k : {Key::Tab, Key::Tab, Key::Tab, Key::Down, Key::Left}) {
        tap(k);
        EXPECT_TRUE(focused() == "Ok" || focused() == "Cancel") << focused();
    }
    ui.popup->setActive(false);
    frame();
    EXPECT_EQ(focused(), "B");
    // A screen that closed forgets: shown again, it starts on its main action.
    ui.screen->setActive(false);
    frame();
    EXPECT_EQ(focused(), "");
    ui.screen->setActive(true);
    frame();
    EXPECT_EQ(focused(), "Go");
}

TEST_F(Focus, TheMouseHidesTheRingAndTheNextKeyOnlyShowsIt) {
    tap(Key::Up); // the ring shows, on B
    Input::addMouseMotion({5, 0});
    frame();
    EXPECT_FALSE(eng::UiSystem::get().focusRingShown());
    tap(Key::Up);
    EXPECT_TRUE(eng::UiSystem::get().focusRingShown());
    EXPECT_EQ(focused(), "B");
    tap(Key::Return);
    EXPECT_EQ(ui.presses["B"], 1);
}

TEST_F(Focus, PointerPressesNeverShowTheRing) {
    // Taps of a finger or clicks that never move the mouse, on the screen and on a pop-up: the
    // ring stays hidden however focus moves with them.
    eng::UiSystem& sys = eng::UiSystem::get();
    const struct Case {
        const char* name;
        std::function<void()> press;
    } cases[] = {
        {"tap on C", [&] { EXPECT_EQ(sys.click(ui.screen->find("C")), ""); }},
        {"finger on D", [&] {
             // D's middle in window pixels (y down).
             Input::setTouch(7, {640 + 300, 360 + 200}, true);
             frame();
             Input::setTouch(7, {640 + 300, 360 + 200}, false);
         }},
        {"tap on a pop-up's Ok", [&] {
             ui.popup->setActive(true);
             frame();
             EXPECT_EQ(sys.click(ui.popup->find("Ok")), "");
         }},
    };
    for (const Case& c : cases) {
        c.press();
        frame();
        EXPECT_FALSE(sys.focusRingShown()) << c.name;
    }
    EXPECT_EQ(ui.presses["C"], 1);
    EXPECT_EQ(ui.presses["D"], 1);
    // Once a key is used the ring shows where focus is: on the last control pressed.
    tap(Key::Down);
    EXPECT_TRUE(sys.focusRingShown());
    EXPECT_EQ(focused(), "Ok");
}

TEST_F(Focus, APopUpOpenedByAClickGivesFocusBackToItsOpener) {
    // The keys left focus on B; the mouse then presses C, which opens the pop-up.
    tap(Key::Up);
    ASSERT_EQ(focused(), "B");
    ui.screen->find("C")->getComponent<eng::Button>()->onClick.add([this] { ui.popup->setActive(true); });
    EXPECT_EQ(eng::UiSystem::get().click(ui.screen->find("C")), "");
    frame();
    EXPECT_EQ(focused(), "Ok");
    // Closed from the keyboard, focus is back on C, not on B or the screen's main action.
    tap(Key::Right);
    tap(Key::Return); // Cancel
    ui.popup->setActive(false);
    frame();
    EXPECT_EQ(focused(), "C");
}

TEST_F(Focus, ShouldersStepTheCarouselAndArrowsToWhenAsked) {
    pad(GamepadButton::RightShoulder);
    pad(GamepadButton::LeftShoulder);
    EXPECT_EQ(ui.presses["Next"], 1);
    EXPECT_EQ(ui.presses["Prev"], 1);
    ui.screen->getComponent<eng::FocusScope>()->arrowsStep = true;
    tap(Key::Right);
    EXPECT_EQ(ui.presses["Next"], 2);
    EXPECT_EQ(focused(), "Go");
    tap(Key::Up); // up and down still move focus
    EXPECT_EQ(focused(), "B");
}

TEST_F(Focus, WithoutAShownScopeNothingHasFocusAndTheKeysDrive) {
    ui.screen->setActive(false);
    frame();
    Input::setKeyState(Key::Space, true);
    Input::setKeyState(Key::Right, true);
    frame();
    EXPECT_EQ(focused(), "");
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_GT(Input::getAxisRaw("Horizontal"), 0.0f);
    // The gamepad's B is the horn here, not the back key.
    pad(GamepadButton::East);
    EXPECT_FALSE(Input::getKeyDown(Key::Escape));
}

TEST_F(Focus, TheGamepadsBIsTheBackKeyWhereFocusIs) {
    // The UI answers before the frame's updates, which read the back key.
    pad(GamepadButton::East);
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    EXPECT_FALSE(Input::getButtonDown("Fire1"));
}

} // namespace
