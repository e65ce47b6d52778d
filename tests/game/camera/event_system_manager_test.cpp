/*
 * Replays scripted presses against an EventSystemManager and checks which hooks fire and which
 * drag direction is left. The table-driven test calls the pointer handlers directly and records
 * the hooks as letters in one string, so a missing, extra or misordered call shows as a text
 * mismatch. A second test sends a swipe and a tap through eng::UiSystem to show that the same
 * handlers are reached from a panel.
 */
#include "game/camera/event_system_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Dir = EventSystemManager::DraggedDirection;

// One press: 'd' down, 'g' drag to the offset, 'u' up, 'w' one frame of 0.05 s.
struct Step {
    char kind;
    // Measured from the press point, not from the previous drag, so G(10, 0) then G(200, 0) ends
    // 200 to the right of the press.
    glm::vec2 offset{0};
};

struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    std::string hooks; // in order: D ButtonDown, U ButtonUp, L swipeLeft, R swipeRight
    Dir dir;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }


eng::PointerEventData at(glm::vec2 position, glm::vec2 press) {
    eng::PointerEventData e;
    e.position = position;
    e.pressPosition = press;
    return e;
}

class Gestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, Classify) {
    const GestureCase& c = GetParam();
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    auto* esm = eng::createObject("Touch")->addComponent<EventSystemManager>();
    std::string got;
    esm->ButtonDown.add([&] { got += 'D'; });
    esm->ButtonUp.add([&] { got += 'U'; });
    esm->swipeLeft.add([&] { got += 'L'; });
    esm->swipeRight.add([&] { got += 'R'; });
    engine.frame(0.05);

    const glm::vec2 press{400, 300};
    // Two presses in a row: the second must behave like the first (state is reset on release).
    for (int round = 0; round < 2; ++round) {
        got.clear();
        esm->draggedDir = Dir::None;
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case 'd': esm->onPointerDown(at(press, press)); break;
            case 'g': esm->onDrag(at(press + s.offset, press)); break;
            // U carries a zero offset, so the release is reported back at the press point even
            // after a drag; a swipe must therefore be decided from the drag events.
            case 'u': esm->onPointerUp(at(press + s.offset, press)); break;
            case 'w': engine.frame(0.05); break;
            }
        }
        for (int i = 0; i < 6; ++i) engine.frame(0.05); // any late hold check has fired by now
        EXPECT_EQ(got, c.hooks) << c.name << " round " << round;
        EXPECT_EQ(esm->draggedDir, c.dir) << c.name;
    }
}

const Step D{'d'}, W{'w'}, U{'u'};
Step G(float x, float y) { return {'g', {x, y}}; }

// Per the rows, an offset of 30 is not yet a swipe, and the larger axis picks the direction, with
// a tie going to vertical: (-45, -30) is Left, (-40, 40) is Up. A hold fires ButtonDown after more
// than one 0.05 s frame and within three, and a first drag before that cancels both the hold and
// the tap.
INSTANTIATE_TEST_SUITE_P(
    Table, Gestures,
    ::testing::Values(
        GestureCase{"tap", {D, W, U}, "U", Dir::None},
        GestureCase{"hold", {D, W, W, W, U}, "DU", Dir::None},
        GestureCase{"doubleTap", {D, W, U, D, W, U}, "UU", Dir::None},
        GestureCase{"nudgeWithinThreshold", {D, G(20, 5), W, W, W, U}, "", Dir::None},
        GestureCase{"exactlyAtThreshold", {D, G(30, 0), U}, "", Dir::None},
        GestureCase{"swipeRight", {D, G(50, 10), W, W, W, U}, "R", Dir::Right},
        GestureCase{"swipeLeft", {D, G(-45, -30), U}, "L", Dir::Left},
        GestureCase{"swipeUp", {D, G(10, 60), U}, "", Dir::Up},
        GestureCase{"swipeDown", {D, G(0, -60), U}, "", Dir::Down},
        GestureCase{"diagonalIsVertical", {D, G(-40, 40), U}, "", Dir::Up},
        GestureCase{"diagonalDown", {D, G(40, -40), U}, "", Dir::Down},
        GestureCase{"onlyFirstDragCounts", {D, G(10, 0), G(200, 0), U}, "", Dir::None},
        GestureCase{"holdThenSwipe", {D, W, W, W, G(-80, 0), G(-200, 0), U}, "DL", Dir::Left}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The same component reached through the UI's own pointer routing (a real touch panel).
TEST(GesturesThroughUi, SwipeOnAPanelReachesTheHooks) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, nullptr);
    engine.loadSceneNow("S");
    eng::Object* canvas = eng::createObject("Canvas");
    canvas->addComponent<eng::RectTransform>()->stretch();
    canvas->addComponent<eng::Canvas>();
    eng::Object* panel = eng::createObject("TouchPanel", canvas);
    panel->addComponent<eng::RectTransform>()->stretch();
    panel->addComponent<eng::Image>()->color = eng::Color::clear();
    auto* esm = panel->addComponent<EventSystemManager>();
    int right = 0, left = 0, up = 0;
    esm->swipeRight.add([&] { ++right; });
    esm->swipeLeft.add([&] { ++left; });
    esm->ButtonUp.add([&] { ++up; });
    auto& ui = eng::UiSystem::get();
    ui.readInput = false;
    engine.frame(0.05);
    // Layout runs before the first pointer call, since hits depend on the stretched rects having
    // their size.
    ui.layout();

    ui.pointerDown({600, 300});
    ui.pointerMove({700, 310});
    ui.pointerUp({700, 310});
    // No move follows this press, so it is a tap; up staying at 1 also shows that releasing the
    // swipe did not count as one.
    ui.pointerDown({600, 300});
    ui.pointerUp({600, 300});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(up, 1); // the tap
}
