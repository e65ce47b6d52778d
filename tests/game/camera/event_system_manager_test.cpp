#include "game/camera/event_system_manager.h"

#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Dir = EventSystemManager::DraggedDirection;

// One press: 'd' down, 'g' drag to the offset, 'u' up, 'w' one frame of 0.05 s.
struct Step {
    char kind;
    glm::vec2 offset{0};
};

struct GestureCase {
    const char* name;
    std::vector<Step> steps;
    std::string hooks; // in order: D ButtonDown, U ButtonUp, L swipeLeft, R swipeRight
    Dir dir;
};
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }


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
            case 'd': esm->OnPointerDown(press, press); break;
            case 'g': esm->OnDrag(press + s.offset, press); break;
            case 'u': esm->OnPointerUp(press + s.offset, press); break;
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
