// While the player drives, no HUD or level-canvas widget covers the driven vehicle: the truck in
// level 1, the locomotive in level 2, at the three screen sizes the game is laid out for. The
// vehicle's screen rectangle is its meshes' world boxes seen through the player camera; a
// widget's is its laid-out rectangle, counted when something of it is drawn.
#include "app/headless_game.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/level/directional_arrow.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Rect {
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    bool empty() const { return min.x >= max.x || min.y >= max.y; }
    bool overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::string path(const eng::Object* o) {
    std::string p = o->name;
    for (const eng::Object* up = o->parent(); up; up = up->parent()) p = up->name + "/" + p;
    return p;
}

// The vehicle as the camera sees it, clipped to the screen (the arrow riding on it is no part).
Rect vehicleRect(eng::Object* vehicle, const eng::Camera& cam) {
    Rect r;
    for (eng::MeshRenderer* m : vehicle->getComponentsInChildren<eng::MeshRenderer>()) {
        bool arrow = false;
        for (eng::Object* up = m->object(); up && up != vehicle; up = up->parent())
            arrow = arrow || up->getComponent<DirectionalArrow>();
        if (arrow || !m->isActiveAndEnabled()) continue;
        const eng::Bounds b = m->worldBounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
            const glm::vec3 s = cam.worldToScreenPoint(c);
            if (s.z <= 0.0f) continue; // behind the eye
            r.min = glm::min(r.min, glm::vec2(s));
            r.max = glm::max(r.max, glm::vec2(s));
        }
    }
    r.min = glm::max(r.min, glm::vec2(0.0f));
    r.max = glm::min(r.max, eng::Screen::size());
    return r;
}

float groupAlpha(const eng::Object* o) {
    float a = 1.0f;
    for (; o; o = o->parent())
        if (auto* g = o->getComponent<eng::CanvasGroup>(); g && g->isActiveAndEnabled()) {
            a *= g->alpha;
            if (g->ignoreParentGroups) break;
        }
    return a;
}

// Every widget drawn now on the game's canvases that overlaps `vehicle`.
std::vector<std::string> covering(eng::Scene& scene, const Rect& vehicle) {
    std::vector<std::string> out;
    eng::UiSystem& ui = eng::UiSystem::get();
    ui.layout(); // headless frames draw nothing, so nothing laid the UI out
    for (const char* name : {"HUD", "LevelCanvas"}) {
        eng::Object* canvas = scene.find(name);
        if (!canvas) continue;
        for (eng::Graphic* g : canvas->getComponentsInChildren<eng::Graphic>()) {
            eng::Object* o = g->object();
            if (!g->isActiveAndEnabled() || g->color.a <= 0.0f || groupAlpha(o) <= 0.0f) continue;
            if (auto* t = dynamic_cast<eng::Text*>(g); t && t->text.empty()) continue;
            const eng::UiFrame* f = ui.frameOf(o);
            if (!f) continue;
            const Rect w{f->screenMin(), f->screenMax()};
            if (!w.empty() && w.overlaps(vehicle)) out.push_back(path(o));
        }
    }
    return out;
}

struct Case {
    const char* name;
    int level; // 1-based
    int width, height;
};

class HudLayout : public testing::TestWithParam<Case> {};

TEST_P(HudLayout, NoWidgetCoversTheDrivenVehicle) {
    const Case& c = GetParam();
    // Whatever the outcome, the next test gets the screen, input and level it expects.
    struct Restore {
        ~Restore() {
            eng::Input::clearOverrides();
            eng::Screen::setSize(1280, 720);
            Level_Manager::levels = 0;
        }
    } restore;
    Level_Manager::levels = c.level - 1;
    Level_Manager::train = 0;
    app::HeadlessGame game("Gameplay");
    eng::Screen::setSize(c.width, c.height);
    game.frames(2);
    Level_Changer* lc = Level_Changer::instance();
    Level_Manager* lm = Level_Manager::instance();
    ASSERT_TRUE(lc && lm);
    lc->OK_run(lc->panels[Level_Changer::BriefingPanel]);
    const bool train = lm->drivenPanel() == 1;
    eng::Input::setAxisOverride("Vertical", train ? 0.4f : 0.6f);
    eng::Scene& scene = *game.engine->sceneManager().activeScene();
    auto* cam = lm->playerCamera->getComponent<eng::Camera>();
    int measured = 0;
    for (int second = 1; second <= 16; ++second) {
        game.frames(60);
        if (second < 4 || second % 3) continue; // once the camera has settled behind, every 3 s
        eng::Object* vehicle = train ? lm->playerTrain->train[0]->object() : lm->playerVehicle.get();
        const Rect v = vehicleRect(vehicle, *cam);
        ASSERT_FALSE(v.empty()) << "the vehicle is out of view at " << second << " s";
        ++measured;
        for (const std::string& w : covering(scene, v))
            ADD_FAILURE() << w << " covers the vehicle (" << v.min.x << "," << v.min.y << " - " << v.max.x << ","
                          << v.max.y << ") at " << second << " s";
    }
    EXPECT_GT(measured, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudLayout,
                         testing::Values(Case{"Truck1280x720", 1, 1280, 720}, Case{"Truck800x600", 1, 800, 600},
                                         Case{"Truck640x360", 1, 640, 360}, Case{"Train1280x720", 2, 1280, 720},
                                         Case{"Train800x600", 2, 800, 600}, Case{"Train640x360", 2, 640, 360}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text shown on a panel wraps within its box: lines that grow past it run into the
// widget beside them (a wrapped key line ran into the help card's train column).
std::vector<std::string> overflowingTexts(eng::Object* panels) {
    std::vector<std::string> out;
    eng::UiSystem& ui = eng::UiSystem::get();
    ui.layout();
    for (eng::Text* t : panels->getComponentsInChildren<eng::Text>()) {
        if (!t->isActiveAndEnabled() || t->text.empty() || t->bestFit || groupAlpha(t->object()) <= 0.0f) continue;
        const eng::UiFrame* f = ui.frameOf(t->object());
        if (!f) continue;
        auto font = t->font ? t->font : eng::Font::defaultFont(t->bold);
        if (!font) continue;
        const float scale = std::abs(f->scale.y);
        eng::TextLayoutOptions o;
        o.width = f->screenSize().x;
        o.wrap = t->horizontalOverflow == eng::TextOverflow::Wrap;
        o.lineSpacing = t->lineSpacing;
        const eng::TextLayout l = eng::layoutText(font->atlas(int(std::lround(float(t->fontSize) * scale))), t->text, o);
        if (l.size.y > f->screenSize().y + 2.0f)
            out.push_back(path(t->object()) + ": " + std::to_string(l.lines) + " lines, " + std::to_string(l.size.y) +
                          " px in a box of " + std::to_string(f->screenSize().y));
    }
    return out;
}

class PanelText : public testing::TestWithParam<Case> {};

TEST_P(PanelText, TheBriefingPauseAndHelpCardsKeepTheirTextsInTheirBoxes) {
    const Case& c = GetParam();
    struct Restore {
        ~Restore() {
            eng::Screen::setSize(1280, 720);
            Level_Manager::levels = 0;
        }
    } restore;
    Level_Manager::levels = c.level - 1;
    app::HeadlessGame game("Gameplay");
    eng::Screen::setSize(c.width, c.height);
    game.frames(2);
    Level_Changer* lc = Level_Changer::instance();
    ASSERT_TRUE(lc);
    eng::Object* panels = game.engine->sceneManager().activeScene()->find("LevelCanvas/Panels");
    ASSERT_TRUE(panels);
    for (const std::string& w : overflowingTexts(panels)) ADD_FAILURE() << "briefing: " << w;
    lc->OnHelpClick();
    game.frames(2);
    for (const std::string& w : overflowingTexts(panels)) ADD_FAILURE() << "help: " << w;
    lc->OnHelpClick();
    lc->OK_run(lc->panels[Level_Changer::BriefingPanel]);
    game.frames(2);
    lc->OnPauseClick();
    game.frames(2);
    for (const std::string& w : overflowingTexts(panels)) ADD_FAILURE() << "pause: " << w;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelText,
                         testing::Values(Case{"Level1At1280x720", 1, 1280, 720}, Case{"Level1At640x360", 1, 640, 360},
                                         Case{"Level2At800x600", 2, 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
