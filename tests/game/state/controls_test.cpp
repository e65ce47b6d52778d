// The player's controls: a changed key takes effect at once, is saved and read back after a
// restart; a key another action used is swapped onto it, never doubled; the defaults come back.
#include "engine/input/input.h"
#include "engine/storage/settings.h"
#include "game/state/controls.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using eng::Input;
using eng::Key;

struct Controls : ::testing::Test {
    void SetUp() override {
        eng::Settings::openInMemory();
        Input::resetBindings();
        Input::reset();
    }
    void TearDown() override {
        Input::resetBindings();
        Input::reset();
        eng::Settings::close();
    }
    static const game::ControlAction& action(const char* name) { return *game::findControl(name); }
    static std::string keys(const char* name) { return game::controlKeysText(action(name)); }
    // Every key bound to any action, once each: no key is ever doubled.
    static void expectNoKeyTwice() {
        std::set<Key> seen;
        for (const auto& a : game::controlActions())
            for (Key k : Input::bindingKeys(a.input))
                if (k != Key::Unknown) {
                    EXPECT_TRUE(seen.insert(k).second) << eng::keyName(k) << " bound twice";
                }
    }
};

TEST_F(Controls, EveryActionStartsOnItsUsualKeys) {
    const std::map<std::string, std::string> want = {
        {"Throttle", "W / Up"},   {"Brake", "S / Down"}, {"SteerLeft", "A / Left"}, {"SteerRight", "D / Right"},
        {"Handbrake", "Space"},   {"Horn", "H"},         {"Pause", "P / Esc"},      {"Camera", "C"},
        {"Screenshot", "F9"},     {"Fullscreen", "F11"}};
    ASSERT_EQ(game::controlActions().size(), want.size());
    for (const auto& [name, text] : want) EXPECT_EQ(keys(name.c_str()), text) << name;
    expectNoKeyTwice();
}

TEST_F(Controls, ARebindingWorksAtOnceSwapsAConflictAndSurvivesARestart) {
    const game::ControlAction* swapped = nullptr;
    ASSERT_TRUE(game::rebindControl(action("Horn"), Key::W, &swapped));
    ASSERT_NE(swapped, nullptr);
    EXPECT_STREQ(swapped->name, "Throttle");
    EXPECT_EQ(keys("Horn"), "W");
    EXPECT_EQ(keys("Throttle"), "H / Up");
    expectNoKeyTwice();
    // At once: W honks, H drives.
    Input::setKeyState(Key::W, true);
    Input::setKeyState(Key::H, true);
    Input::beginFrame(1.0f / 60);
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
    Input::reset();

    // A restart: the engine's tables start from the defaults, the store keeps the keys.
    Input::resetBindings();
    EXPECT_EQ(eng::Settings::getString("bind_Horn", ""), "w");
    game::applySavedBindings();
    EXPECT_EQ(keys("Horn"), "W");
    EXPECT_EQ(keys("Throttle"), "H / Up");

    game::resetControls();
    EXPECT_EQ(keys("Horn"), "H");
    EXPECT_EQ(keys("Throttle"), "W / Up");
    Input::resetBindings();
    game::applySavedBindings();
    EXPECT_EQ(keys("Horn"), "H");
}

TEST_F(Controls, EdgeCasesOfRebinding) {
    const struct Case {
        const char* name;
        const char* action;
        Key key;
        bool accepted;
        const char* after;   // the action's keys afterwards
        const char* other;   // an action the key came from
        const char* otherAfter;
    } cases[] = {
        {"the menus' keys are refused", "Horn", Key::Escape, false, "H", "Pause", "P / Esc"},
        {"Tab too", "Horn", Key::Tab, false, "H", "Horn", "H"},
        {"its own key again changes nothing", "Horn", Key::H, true, "H", "Horn", "H"},
        {"its own second key trades places", "Throttle", Key::Up, true, "Up / W", "Throttle", "Up / W"},
        {"a key of a second slot is swapped there", "Horn", Key::Left, true, "Left", "SteerLeft", "A / H"},
    };
    for (const Case& c : cases) {
        Input::resetBindings();
        const game::ControlAction* swapped = nullptr;
        EXPECT_EQ(game::rebindControl(action(c.action), c.key, &swapped), c.accepted) << c.name;
        EXPECT_EQ(keys(c.action), c.after) << c.name;
        EXPECT_EQ(keys(c.other), c.otherAfter) << c.name;
        expectNoKeyTwice();
    }
}

TEST_F(Controls, ASavedKeyThisBuildDoesNotKnowKeepsTheDefault) {
    eng::Settings::setString("bind_Horn", "nosuchkey");
    eng::Settings::setString("bind_Pause", "q escape"); // hand-edited: Escape stays the menus'
    game::applySavedBindings();
    EXPECT_EQ(keys("Horn"), "H");
    EXPECT_EQ(keys("Pause"), "Q / Esc");
}

} // namespace
