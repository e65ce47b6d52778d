// Presses and releases are counted from what was fed, not from the state a frame finds: a tap
// between two frames is one down and one up in the next.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using eng::GamepadButton;
using eng::Input;
using eng::Key;

// Input is static state shared by the whole process, so it is reset on both sides of each test.
// Values fed with the setters show up in the queries after the next frame().
struct InputEdges : ::testing::Test {
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
    static void frame() { Input::beginFrame(1.0f / 60); }
};

TEST_F(InputEdges, TapsInsideOneFrameKeepEveryEdge) {
    const struct Case {
        const char* name;
        std::function<void()> feed;
        // How many presses the frame saw. The flags below are the queries for the same frame: a
        // tap has both down and up set, yet is not held.
        int downs;
        bool down, up, held, jumpDown;
    } cases[] = {
        {"one tap", [] { Input::setKeyState(Key::Space, true); Input::setKeyState(Key::Space, false); }, 1, true, true, false, true},
        {"two taps", [] {
             for (int i = 0; i < 2; ++i) {
                 Input::setKeyState(Key::Space, true);
                 Input::setKeyState(Key::Space, false);
             }
         }, 2, true, true, false, true},
        {"pressed and held", [] { Input::setKeyState(Key::Space, true); }, 1, true, false, true, true},
        {"repeats of a held key are no edges", [] { for (int i = 0; i < 3; ++i) Input::setKeyState(Key::Space, true); }, 1, true, false, true, true},
        {"nothing", [] {}, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        Input::reset();
        // A frame before and after the feed puts the whole feed between two frames, which is the
        // situation under test.
        frame();
        c.feed();
        frame();
        EXPECT_EQ(Input::getKeyDownCount(Key::Space), c.downs) << c.name;
        EXPECT_EQ(Input::getKeyDown(Key::Space), c.down) << c.name;
        EXPECT_EQ(Input::getKeyUp(Key::Space), c.up) << c.name;
        // Held follows the last state fed: two taps give a count of 2 and both edges, but end with
        // the key up.
        EXPECT_EQ(Input::getKey(Key::Space), c.held) << c.name;
        EXPECT_EQ(Input::getButtonDown("Jump"), c.jumpDown) << c.name; // the virtual button Space drives
    }
}

TEST_F(InputEdges, EdgesLastOneFrameAndHoldingIsUnchanged) {
    Input::setKeyState(Key::W, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    // Nothing was fed since the last frame, so the press edge is gone while the key still counts
    // as held and drives the axis.
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::W));
    EXPECT_TRUE(Input::getKey(Key::W));
    EXPECT_GT(Input::getAxis("Vertical"), 0.0f);
    Input::setKeyState(Key::W, false);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    EXPECT_FALSE(Input::getKey(Key::W));
    frame();
    EXPECT_FALSE(Input::getKeyUp(Key::W));
}

TEST_F(InputEdges, GamepadTapsCountAndItsBackButtonIsTheBackKey) {
    Input::setGamepadButton(GamepadButton::South, true);
    Input::setGamepadButton(GamepadButton::South, false);
    Input::setGamepadButton(GamepadButton::Back, true);
    Input::setGamepadButton(GamepadButton::Back, false);
    frame();
    EXPECT_TRUE(Input::getGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::getGamepadButtonUp(GamepadButton::South));
    EXPECT_FALSE(Input::getGamepadButton(GamepadButton::South));
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    // The pad's Back button shows as the Escape key, with both edges of the tap, though no key was
    // fed.
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    frame();
    EXPECT_FALSE(Input::getGamepadButtonDown(GamepadButton::South));
    EXPECT_FALSE(Input::getKeyUp(Key::Escape));
}

TEST_F(InputEdges, AConsumedPressStaysHiddenUntilReleasedThenAFreshOneShows) {
    Input::setKeyState(Key::Space, true);
    frame();
    // Takes effect at once, within the current frame, and also hides the virtual button that the
    // key drives.
    Input::consumeKey(Key::Space);
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    // The key is still physically down here; the press stays hidden in later frames too, not just
    // in the one that consumed it.
    frame();
    EXPECT_FALSE(Input::getKey(Key::Space));
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    // Released and pressed again between two frames: the release ends the taken press.
    Input::setKeyState(Key::Space, false);
    Input::setKeyState(Key::Space, true);
    frame();
    // The release belonged to the consumed press, so it is not reported; only the new press is.
    EXPECT_FALSE(Input::getKeyUp(Key::Space));
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::Space));

    Input::setGamepadButton(GamepadButton::South, true);
    frame();
    Input::consumeGamepadButton(GamepadButton::South);
    EXPECT_FALSE(Input::getGamepadButtonDown(GamepadButton::South));
    frame();
    EXPECT_FALSE(Input::getGamepadButton(GamepadButton::South));
    Input::setGamepadButton(GamepadButton::South, false);
    frame();
    // As with keys, the release of a consumed press shows no up edge.
    EXPECT_FALSE(Input::getGamepadButtonUp(GamepadButton::South));
}

TEST_F(InputEdges, AFeedCarriesItsEdgesSoAReplayKeepsTaps) {
    Input::setKeyState(Key::F9, true);
    Input::setKeyState(Key::F9, false);
    // The feed is taken before any frame has run, while the tap is still pending and the key is
    // already up again. State alone would therefore show nothing.
    const eng::InputFeed fed = Input::feed();
    Input::reset();
    // After the reset, the count and the release can only come from the restored feed.
    Input::setFeed(fed);
    frame();
    EXPECT_EQ(Input::getKeyDownCount(Key::F9), 1);
    EXPECT_TRUE(Input::getKeyUp(Key::F9));
}

} // namespace
