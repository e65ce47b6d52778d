#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/builder.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Object;

// A canvas laid out for 1280x720 (match 0.5):
//   "Left"    button, bottom-left corner, 200x100 at (20, 20)
//   "Right"   button, top-right corner, 200x100, 20 in from both edges
//   "Cover"   plain image over the right half of Left (blocks the pointer)
//   "Off"     disabled button in the middle, 120x60
//   "Ghost"   group that lets the pointer through, holding an image over Off's left half
//   "Label"   text child of Right, so clicks on it reach Right
//   "Overlay" second canvas (sorting order 1) whose button sits at the centre-top
struct UiScene {
    int clicks[4] = {0, 0, 0, 0};

    void build() {
        Object* c = eng::createCanvas("Canvas");
        auto button = [&](const char* name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size, glm::vec2 pos, int slot) {
            Object* b = eng::createUiObject(c, name, anchor, size, pos);
            b->getComponent<eng::RectTransform>()->pivot = pivot;
            b->addComponent<eng::Image>();
            b->addComponent<eng::Button>()->onClick.add([this, slot] { ++clicks[slot]; });
            return b;
        };
        Object* left = button("Left", {0, 0}, {0, 0}, {200, 100}, {20, 20}, 0);
        Object* right = button("Right", {1, 1}, {1, 1}, {200, 100}, {-20, -20}, 1);
        Object* label = eng::createStretchedUiObject(right, "Label");
        label->addComponent<eng::Text>("Go", 20);
        Object* cover = eng::createUiObject(c, "Cover", {0, 0}, {100, 100}, {120, 20});
        cover->getComponent<eng::RectTransform>()->pivot = {0, 0};
        cover->addComponent<eng::Image>();
        Object* off = button("Off", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 60}, {0, 0}, 2);
        off->getComponent<eng::Button>()->interactable = false;
        Object* ghost = eng::createUiObject(c, "Ghost", {0.5f, 0.5f}, {60, 60}, {-30, 0});
        ghost->addComponent<eng::CanvasGroup>()->blocksRaycasts = false;
        ghost->addComponent<eng::Image>();
        Object* top = eng::createCanvas("Overlay", 1);
        Object* ob = eng::createUiObject(top, "Top", {0.5f, 1}, {100, 50}, {0, -25});
        ob->addComponent<eng::Image>();
        ob->addComponent<eng::Button>()->onClick.add([this] { ++clicks[3]; });
        (void)left;
    }
};

struct HitCase {
    const char* name;
    glm::ivec2 screen;
    float scale;         // expected canvas scale factor
    glm::vec2 reference; // probe point in reference (1280x720 canvas) units from the bottom-left
    const char* hit;     // path of the object hit, "" = nothing
    const char* handler; // object of the component that takes it, "" = none
};

class HitTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTable, PointerReachesTheTopMostElement) {
    const HitCase& c = GetParam();
    eng::Screen::setSize(c.screen.x, c.screen.y);
    eng::Engine engine;
    UiScene ui;
    engine.sceneManager().registerScene("ui", 0, [&](eng::Scene&) { ui.build(); });
    ASSERT_TRUE(engine.loadSceneNow("ui"));
    auto& sys = eng::UiSystem::get();
    sys.layout();
    ASSERT_FALSE(sys.canvases().empty());
    EXPECT_NEAR(sys.canvases().front()->scaleFactor(), c.scale, 1e-3);

    // Canvas units grow by the scale; with a non-16:9 screen the canvas is wider or taller than
    // the reference, so anchored corners move: probe in the canvas's own units.
    const glm::vec2 canvas = sys.canvases().front()->size();
    glm::vec2 p = c.reference;
    if (c.reference.x > 640) p.x = canvas.x - (1280 - c.reference.x);
    if (c.reference.y > 360) p.y = canvas.y - (720 - c.reference.y);
    if (c.reference.x == 640) p.x = canvas.x * 0.5f;
    if (c.reference.y == 360) p.y = canvas.y * 0.5f;
    auto hit = sys.raycast(p * c.scale);
    EXPECT_EQ(hit.object ? hit.object->path() : "", std::string(c.hit));
    EXPECT_EQ(hit.handler ? hit.handler->object()->path() : "", std::string(c.handler));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HitTable,
    ::testing::Values(
        HitCase{"ReferenceLeftButton", {1280, 720}, 1.0f, {60, 60}, "Canvas/Left", "Canvas/Left"},
        HitCase{"ReferenceCoverBlocksLeft", {1280, 720}, 1.0f, {180, 60}, "Canvas/Cover", ""},
        HitCase{"ReferenceMissBelowLeft", {1280, 720}, 1.0f, {60, 10}, "", ""},
        HitCase{"ReferenceTextReachesItsButton", {1280, 720}, 1.0f, {1200, 650}, "Canvas/Right/Label", "Canvas/Right"},
        HitCase{"DisabledButtonStillBlocks", {1280, 720}, 1.0f, {680, 360}, "Canvas/Off", "Canvas/Off"},
        HitCase{"NonBlockingGroupLetsThrough", {1280, 720}, 1.0f, {630, 360}, "Canvas/Off", "Canvas/Off"},
        HitCase{"HigherCanvasWins", {1280, 720}, 1.0f, {640, 680}, "Overlay/Top", "Overlay/Top"},
        HitCase{"DoubleSizeLeft", {2560, 1440}, 2.0f, {30, 30}, "Canvas/Left", "Canvas/Left"},
        HitCase{"DoubleSizeRightEdge", {2560, 1440}, 2.0f, {1255, 695}, "Canvas/Right/Label", "Canvas/Right"},
        HitCase{"FullHdCover", {1920, 1080}, 1.5f, {219, 119}, "Canvas/Cover", ""},
        HitCase{"HalfSizeJustOutsideRight", {640, 360}, 0.5f, {1262, 650}, "", ""},
        // 4:3 fits the width: 1024/1280 = 0.8; the canvas is 1280 x 960 units, room above and below.
        HitCase{"FourByThreeRight", {1024, 768}, 0.8f, {1100, 690}, "Canvas/Right/Label", "Canvas/Right"},
        HitCase{"FourByThreeCentre", {1024, 768}, 0.8f, {690, 360}, "Canvas/Off", "Canvas/Off"},
        // A phone sideways fits the height: 360/720 = 0.5; the canvas is 1480 x 720, room at the sides.
        HitCase{"PhoneRightEdge", {740, 360}, 0.5f, {1255, 695}, "Canvas/Right/Label", "Canvas/Right"},
        HitCase{"PhoneLeft", {740, 360}, 0.5f, {30, 30}, "Canvas/Left", "Canvas/Left"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UiFixture : ::testing::Test {
    eng::Engine engine;
    UiScene ui;
    void SetUp() override {
        eng::Screen::setSize(1280, 720);
        engine.sceneManager().registerScene("ui", 0, [&](eng::Scene&) { ui.build(); });
        ASSERT_TRUE(engine.loadSceneNow("ui"));
    }
    Object* find(const char* path) { return eng::activeScene()->find(path); }
};

TEST_F(UiFixture, MouseClickThroughInputPressesTheButtonOnce) {
    // Pointer positions from the input are window pixels with the origin at the top-left.
    eng::Input::setPointerPosition({100, 720 - 60});
    eng::Input::setMouseButton(0, true);
    engine.frame(1.0 / 60);
    EXPECT_TRUE(find("Canvas/Left")->getComponent<eng::Button>()->isPressed());
    EXPECT_EQ(ui.clicks[0], 0);
    eng::Input::setMouseButton(0, false);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_EQ(ui.clicks[0], 1);
    EXPECT_FALSE(find("Canvas/Left")->getComponent<eng::Button>()->isPressed());
}

TEST_F(UiFixture, ClicksShorterThanAFrameEachPressOnce) {
    // Window pixels, origin top-left: Left is at (100, 660), Right at (1160, 70).
    struct Tap {
        glm::vec2 down, up;
    };
    const struct Case {
        const char* name;
        std::vector<Tap> taps;
        int left, right;
    } cases[] = {
        {"one click", {{{100, 660}, {100, 660}}}, 1, 0},
        {"two clicks", {{{100, 660}, {100, 660}}, {{100, 660}, {100, 660}}}, 2, 0},
        {"two buttons in order", {{{100, 660}, {100, 660}}, {{1160, 70}, {1160, 70}}}, 1, 1},
        {"pressed on one, let go on the other", {{{100, 660}, {1160, 70}}}, 0, 0},
    };
    for (const Case& c : cases) {
        ui.clicks[0] = ui.clicks[1] = 0;
        for (const Tap& t : c.taps) {
            eng::Input::setPointerPosition(t.down);
            eng::Input::setMouseButton(0, true);
            eng::Input::setPointerPosition(t.up);
            eng::Input::setMouseButton(0, false);
        }
        engine.frame(1.0 / 60);
        EXPECT_EQ(ui.clicks[0], c.left) << c.name;
        EXPECT_EQ(ui.clicks[1], c.right) << c.name;
    }
}

TEST_F(UiFixture, InTiltSteeringAPressOnAControlAtTheEdgeDoesNotSteer) {
    eng::Input::setTiltSteering(true);
    const struct Case {
        const char* name;
        glm::vec2 pointer; // window pixels, origin top-left
        bool held;
        float horizontal;
    } cases[] = {
        {"hovering at the right edge tilts right", {1255, 70}, false, 1255.0f / 640.0f - 1.0f},
        {"holding the control there does not", {1255, 70}, true, 0.0f},
        {"let go, the place tilts again", {1255, 70}, false, 1255.0f / 640.0f - 1.0f},
        {"holding the view itself still tilts", {1270, 400}, true, 1270.0f / 640.0f - 1.0f},
    };
    for (const Case& c : cases) {
        eng::Input::setPointerPosition(c.pointer);
        eng::Input::setMouseButton(0, c.held);
        engine.frame(1.0 / 60);
        EXPECT_NEAR(eng::Input::getAxisRaw("Horizontal"), c.horizontal, 1e-4) << c.name;
    }
    eng::Input::setMouseButton(0, false);
    engine.frame(1.0 / 60);
    eng::Input::setTiltSteering(false);
}

TEST_F(UiFixture, ReleaseElsewhereIsNoClick) {
    auto& sys = eng::UiSystem::get();
    sys.pointerDown({60, 60});
    sys.pointerUp({600, 600});
    EXPECT_EQ(ui.clicks[0], 0);
}

TEST_F(UiFixture, ScriptedClicksReportWhyTheyFail) {
    auto& sys = eng::UiSystem::get();
    EXPECT_EQ(sys.click(find("Canvas/Right")), "");
    EXPECT_EQ(sys.click(find("Canvas/Right/Label")), ""); // the button above the text takes it
    EXPECT_EQ(ui.clicks[1], 2);
    EXPECT_EQ(sys.click(find("Canvas/Left")), ""); // its right half is covered, its left half is not
    EXPECT_EQ(ui.clicks[0], 1);
    EXPECT_NE(sys.click(find("Canvas/Off")).find("not interactable"), std::string::npos);
    EXPECT_EQ(ui.clicks[2], 0);
    find("Canvas/Cover")->getComponent<eng::RectTransform>()->sizeDelta = {400, 200};
    find("Canvas/Cover")->getComponent<eng::RectTransform>()->anchoredPosition = {0, 0};
    EXPECT_NE(sys.click(find("Canvas/Left")).find("covered by Canvas/Cover"), std::string::npos);
    find("Overlay")->setActive(false);
    EXPECT_NE(sys.click(find("Overlay/Top")).find("not active"), std::string::npos);
    EXPECT_EQ(sys.clickText("go"), ""); // the loose match ignores case
    EXPECT_EQ(ui.clicks[1], 3);
    EXPECT_NE(sys.clickText("Stop").find("no shown text"), std::string::npos);
}

TEST_F(UiFixture, OpacityGroupStopsInteraction) {
    auto* group = find("Canvas/Right")->addComponent<eng::CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(find("Canvas/Right")->getComponent<eng::Button>()->isInteractable());
    EXPECT_NE(eng::UiSystem::get().click(find("Canvas/Right")).find("not interactable"), std::string::npos);
    group->interactable = true;
    EXPECT_EQ(eng::UiSystem::get().click(find("Canvas/Right")), "");
}

// Records what the event trigger receives, as a subclass of the engine's trigger does.
class Recorder : public eng::Behaviour<Recorder, eng::EventTrigger> {
public:
    std::vector<std::string> got;
    glm::vec2 lastPress{0};
    void onPointerDown(const eng::PointerEventData& e) override {
        got.push_back("down");
        lastPress = e.pressPosition;
        EventTrigger::onPointerDown(e);
    }
    void onDrag(const eng::PointerEventData& e) override {
        got.push_back("drag " + std::to_string(int(e.position.x - e.pressPosition.x)));
    }
    void onPointerUp(const eng::PointerEventData&) override { got.push_back("up"); }
};

TEST_F(UiFixture, EventTriggerGetsDownDragUpWithThePressPosition) {
    Object* pad = eng::createUiObject(find("Canvas"), "Pad", {0, 0.5f}, {300, 300}, {200, 0});
    pad->addComponent<eng::Image>();
    auto* rec = pad->addComponent<Recorder>();
    int wired = 0;
    rec->pointerDown.add([&] { ++wired; });
    auto& sys = eng::UiSystem::get();
    sys.pointerDown({200, 360});
    sys.pointerMove({205, 360}); // inside the drag threshold: no drag yet
    sys.pointerMove({240, 362});
    sys.pointerMove({260, 362});
    sys.pointerUp({260, 362});
    EXPECT_EQ(rec->got, (std::vector<std::string>{"down", "drag 40", "drag 60", "up"}));
    EXPECT_EQ(rec->lastPress, glm::vec2(200, 360));
    EXPECT_EQ(wired, 1);
}

TEST_F(UiFixture, SliderFollowsTheDragAndClampsItsValue) {
    Object* s = eng::createUiObject(find("Canvas"), "Slider", {0.5f, 0}, {400, 20}, {0, 200});
    s->addComponent<eng::Image>();
    Object* fill = eng::createStretchedUiObject(s, "Fill");
    fill->addComponent<eng::Image>();
    auto* slider = s->addComponent<eng::Slider>();
    slider->fillRect = fill->getComponent<eng::RectTransform>();
    slider->maxValue = 100;
    float notified = -1;
    slider->onValueChanged.add([&](float v) { notified = v; });
    slider->setValue(250);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(notified, 100);
    auto& sys = eng::UiSystem::get();
    sys.pointerDown({640 - 200 + 100, 200}); // a quarter along the 400-unit track
    EXPECT_NEAR(slider->value(), 25, 0.01);
    sys.pointerMove({640 + 100, 200});
    sys.pointerUp({640 + 100, 200});
    EXPECT_NEAR(slider->value(), 75, 0.01);
    sys.layout();
    EXPECT_NEAR(fill->getComponent<eng::RectTransform>()->frame().screenMax().x, 640 + 100, 0.01);
}

TEST(CanvasScale, MatchBlendsWidthAndHeightInLogSpace) {
    const glm::vec2 ref{1280, 720};
    EXPECT_FLOAT_EQ(eng::canvasScaleFactor({1024, 768}, ref, 0.0f), 0.8f);
    EXPECT_NEAR(eng::canvasScaleFactor({1024, 768}, ref, 1.0f), 768.0f / 720.0f, 1e-6);
    EXPECT_NEAR(eng::canvasScaleFactor({1024, 768}, ref, 0.5f), std::sqrt(0.8f * 768.0f / 720.0f), 1e-6);
    EXPECT_FLOAT_EQ(eng::canvasScaleFactor({0, 768}, ref, 0.5f), 1.0f); // a minimised window
}

TEST(CanvasScale, ExpandFitsTheReferenceInsideTheScreenOnBothAxes) {
    const glm::vec2 ref{1280, 720};
    const struct {
        const char* name;
        glm::vec2 screen;
        float scale;
    } cases[] = {
        {"reference", {1280, 720}, 1.0f},      {"full hd", {1920, 1080}, 1.5f},
        {"small 4:3 window", {800, 600}, 0.625f}, {"phone sideways", {740, 360}, 0.5f},
        {"21:9", {2560, 1080}, 1.5f},           {"minimised", {0, 0}, 1.0f},
    };
    for (const auto& c : cases) {
        const float s = eng::canvasExpandFactor(c.screen, ref);
        EXPECT_FLOAT_EQ(s, c.scale) << c.name;
        if (c.screen.x > 0) {
            EXPECT_GE(c.screen.x / s, ref.x - 1e-3f) << c.name;
            EXPECT_GE(c.screen.y / s, ref.y - 1e-3f) << c.name;
        }
    }
}

// A text is never drawn under 11 of the screen's own pixels, the smallest a phone's player reads:
// a 1280x720 layout on a phone held sideways is drawn at half size, where a 16-unit caption would
// be 8 pixels, and a phone's page draws 2-3 canvas pixels to each of its CSS pixels. Sizes it
// reaches on its own, and sizes at the reference scale, stay as asked.
TEST(Text, IsDrawnNoSmallerThanItsMinimumPixelSize) {
    ASSERT_TRUE(eng::Font::defaultFont()) << "the DejaVu font is missing";
    const struct {
        const char* name;
        float scale;
        float pixelRatio;
        int fontSize;
        bool bestFit;
        int minPixelSize; // 0: the default
        glm::vec2 box;    // canvas units
        int px;
    } cases[] = {
        {"caption at the reference scale", 1.0f, 1, 16, false, 0, {200, 40}, 16},
        {"caption on a phone held at the minimum", 0.5f, 1, 16, false, 0, {200, 40}, 11},
        {"title on a phone large enough alone", 0.5f, 1, 40, false, 0, {400, 60}, 20},
        {"best fit stops shrinking at the minimum", 0.5f, 1, 30, true, 0, {40, 30}, 11},
        {"best fit in room keeps its largest size", 0.5f, 1, 30, true, 0, {400, 60}, 15},
        {"a text may ask for a smaller minimum", 0.5f, 1, 16, false, 6, {200, 40}, 8},
        // 740x360 CSS pixels at ratio 3: a 2220x1080 canvas, the layout at 1.5.
        {"caption on a phone at ratio 3", 1.5f, 3, 16, false, 0, {200, 40}, 33},
        {"title on a phone at ratio 3 large enough alone", 1.5f, 3, 40, false, 0, {400, 60}, 60},
        {"best fit at ratio 3 stops at the minimum", 1.5f, 3, 30, true, 0, {40, 30}, 33},
        // 640x360 CSS pixels at ratio 2: the reference canvas itself.
        {"caption at the reference canvas at ratio 2", 1.0f, 2, 16, false, 0, {200, 40}, 22},
        {"a fractional ratio rounds", 1.0f, 2.625f, 16, false, 0, {200, 40}, 29},
    };
    for (const auto& c : cases) {
        eng::Screen::setPixelRatio(c.pixelRatio);
        eng::Text t("UNLOCK EVERYTHING", c.fontSize);
        t.bestFit = c.bestFit;
        t.maxSize = c.fontSize;
        t.minSize = 12;
        if (c.minPixelSize > 0) t.minPixelSize = c.minPixelSize;
        eng::UiFrame f;
        f.scale = glm::vec2(c.scale);
        f.max = c.box;
        eng::UiDrawList list;
        t.populate(list, f, 1.0f, eng::Color::white());
        EXPECT_EQ(t.renderedPixelSize(), c.px) << c.name;
        EXPECT_FALSE(list.vertices().empty()) << c.name;
    }
    eng::Screen::setPixelRatio(1.0f);
}

// The page's pixel ratio changes under a text already laid out (the browser zoomed, the window
// moved to another display): the next draw takes the new minimum, a text that shrinks to fit too.
TEST(Text, FollowsAChangedPixelRatio) {
    ASSERT_TRUE(eng::Font::defaultFont()) << "the DejaVu font is missing";
    for (const bool bestFit : {false, true}) {
        SCOPED_TRACE(bestFit ? "best fit" : "fixed size");
        eng::Text t("UNLOCK EVERYTHING", 30);
        t.bestFit = bestFit;
        t.maxSize = 30;
        t.minSize = 12;
        eng::UiFrame f;
        f.scale = glm::vec2(1.0f);
        f.max = {60, 30}; // too narrow for any size: best fit ends at its smallest (12)
        eng::UiDrawList list;
        const struct {
            float ratio;
            int px;
        } steps[] = {{1.0f, bestFit ? 12 : 30}, {3.0f, 33}, {1.0f, bestFit ? 12 : 30}};
        for (const auto& step : steps) {
            eng::Screen::setPixelRatio(step.ratio);
            list.clear();
            t.populate(list, f, 1.0f, eng::Color::white());
            EXPECT_EQ(t.renderedPixelSize(), step.px) << "at ratio " << step.ratio;
        }
    }
    eng::Screen::setPixelRatio(1.0f);
}

TEST_F(UiFixture, SteadyDrawAndRaycastAllocateNothing) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    eng::UiSystem& ui = eng::UiSystem::get();
    eng::UiDrawList list;
    const glm::vec2 points[] = {{60, 70}, {1160, 650}, {640, 360}, {640, 700}, {5, 400}};
    auto pass = [&] {
        list.clear();
        ui.draw(list);
        for (glm::vec2 p : points) (void)ui.raycast(p);
    };
    engine.frame(1.0 / 60);
    pass();  // the draw list grows to its size once
    const std::uint64_t before = test_support::allocationsOnThisThread();
    for (int i = 0; i < 30; ++i) pass();
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
    EXPECT_EQ(ui.raycast({60, 70}).object, find("Canvas/Left"));  // the pass still does its work
}

} // namespace

namespace {

TEST_F(UiFixture, FurtherFingersPressAndDragWhileThePointerHolds) {
    Object* pad = eng::createUiObject(find("Canvas"), "Pad", {0, 0.5f}, {300, 300}, {200, 0});
    pad->addComponent<eng::Image>();
    auto* rec = pad->addComponent<Recorder>();
    auto* left = find("Canvas/Left")->getComponent<eng::Button>();
    // The pointer (the first finger) holds Left; window pixels, origin top-left.
    eng::Input::setPointerPosition({100, 720 - 60});
    eng::Input::setMouseButton(0, true);
    eng::Input::setTouch(7, {200, 360}, true); // a second finger on the pad
    engine.frame(1.0 / 60);
    eng::Input::setTouch(7, {260, 362}, true);
    engine.frame(1.0 / 60);
    EXPECT_TRUE(left->isPressed());
    // A third finger taps Right within one frame, while both others stay down.
    eng::Input::setTouch(9, {1160, 70}, true);
    eng::Input::setTouch(9, {1160, 70}, false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(ui.clicks[1], 1);
    EXPECT_TRUE(left->isPressed());
    eng::Input::setTouch(7, {260, 362}, false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(rec->got, (std::vector<std::string>{"down", "drag 60", "up"}));
    EXPECT_TRUE(left->isPressed());
    EXPECT_EQ(ui.clicks[0], 0);
    eng::Input::setMouseButton(0, false);
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_EQ(ui.clicks[0], 1);
    EXPECT_TRUE(eng::Input::touches().empty()); // lifted fingers are read once
}

} // namespace
