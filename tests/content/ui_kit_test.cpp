// The UI kit builds where it is told to, and its pop-ups cover what lies under them.
#include "content/ui_kit.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

namespace {

namespace ui = content::ui;

// The target scene is deliberately not the active one, so a builder that fell back on the active
// scene would be caught by the last check.
TEST(UiKit, CanvasAndItsChildrenGoIntoTheSceneGiven) {
    eng::Engine engine;
    engine.sceneManager().registerScene("active", 0, [](eng::Scene&) {});
    ASSERT_TRUE(engine.loadSceneNow("active"));
    eng::Scene other("other", -1);
    eng::Object* c = ui::canvas(other, "Canvas");
    eng::Object* b = ui::button(c, "Go", "GO", {0.5f, 0.5f}, {200, 80}, {0, 0}, [] {});
    EXPECT_EQ(c->scene(), &other);
    EXPECT_EQ(b->scene(), &other);
    // The same label is reached by a path from the scene and from the button, which proves the
    // parent links as well as the scene pointers.
    EXPECT_EQ(other.find("Canvas/Go/Label"), b->find("Label"));
    EXPECT_EQ(eng::activeScene()->find("Canvas"), nullptr);
}

TEST(UiKit, PopupCoversTheScreenAndItsCardTakesThePointer) {
    // The pointer positions below depend on this size: a card 400 high centred on 720 has its
    // bottom at (720 - 400) / 2 = 160, and its middle is at x = 640.
    eng::Screen::setSize(1280, 720);
    eng::Engine engine;
    int under = 0, ok = 0;
    engine.sceneManager().registerScene("ui", 0, [&](eng::Scene& s) {
        eng::Object* c = ui::canvas(s, "Canvas");
        ui::button(c, "Under", "UNDER", {0, 0}, {200, 100}, {120, 70}, [&] { ++under; });
        eng::Object* p = ui::popup(c, "Popup", {600, 400}, "TITLE");
        ui::button(ui::card(p), "Ok", "OK", {0.5f, 0}, {200, 80}, {0, 60}, [&] { ++ok; });
    });
    ASSERT_TRUE(engine.loadSceneNow("ui"));
    auto& sys = eng::UiSystem::get();
    sys.layout();
    // This point is the centre of the Under button. The popup is hit instead and has no handler,
    // so the press goes nowhere.
    auto hit = sys.raycast({120, 70});
    ASSERT_NE(hit.object, nullptr);
    EXPECT_EQ(hit.object->path(), "Canvas/Popup");
    EXPECT_EQ(hit.handler, nullptr);
    hit = sys.raycast({640, 220}); // the card's Ok button: 60 above the card's bottom at y = 160
    ASSERT_NE(hit.handler, nullptr);
    EXPECT_EQ(hit.handler->object()->path(), "Canvas/Popup/Card/Ok");
}

} // namespace
