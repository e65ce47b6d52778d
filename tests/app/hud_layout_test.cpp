// The game's screens as laid out at the window sizes it meets. While the player drives, no HUD or
// level-canvas widget covers the driven vehicle: the truck in level 1, the locomotive in level 2.
// The vehicle's screen rectangle is its meshes' world boxes seen through the player camera; a
// widget's is its laid-out rectangle, counted when something of it is drawn. And every screen
// and pop-up of the menu and the level fits the window without overlaps (below).
#include "app/headless_game.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/widgets.h"
#include "game/hud/hud_controller.h"
#include "game/menu/ui_handler.h"
#include "game/state/progress.h"
#include "game/level/directional_arrow.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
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

// Every text shown on a panel is drawn large enough to read and within its box: lines that grow
// past it run into the widget beside them (a wrapped key line ran into the help card's train
// column), and a caption wider than its box spills over the button it names. A text that shrinks
// to fit is measured at the size it settled on.
constexpr int kReadablePixels = 11; // a phone's smallest comfortable caption, in CSS pixels

std::vector<std::string> overflowingTexts(eng::Object* panels) {
    std::vector<std::string> out;
    eng::UiSystem& ui = eng::UiSystem::get();
    ui.layout();
    for (eng::Text* t : panels->getComponentsInChildren<eng::Text>()) {
        if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0.0f || groupAlpha(t->object()) <= 0.0f)
            continue;
        const eng::UiFrame* f = ui.frameOf(t->object());
        if (!f) continue;
        auto font = t->font ? t->font : eng::Font::defaultFont(t->bold);
        if (!font) continue;
        eng::UiDrawList scratch;
        t->populate(scratch, *f, 1.0f, eng::Color::white());
        const int px = t->renderedPixelSize();
        const std::string at = path(t->object()) + " (\"" + t->text.substr(0, 24) + "\", " + std::to_string(px) + " px)";
        const int least = int(std::lround(kReadablePixels * eng::Screen::pixelRatio()));
        if (px < least)
            out.push_back(at + ": drawn under " + std::to_string(kReadablePixels) + " CSS px (" + std::to_string(least) + ")");
        const glm::vec2 box = f->screenSize();
        eng::TextLayoutOptions o;
        o.width = box.x;
        o.wrap = t->horizontalOverflow == eng::TextOverflow::Wrap;
        o.lineSpacing = t->lineSpacing;
        const eng::TextLayout l = eng::layoutText(font->atlas(px), t->text, o);
        // A single line's height counts room under the baseline that its figures never reach.
        if (l.lines > 1 && l.size.y > box.y + 2.0f)
            out.push_back(at + ": " + std::to_string(l.lines) + " lines, " + std::to_string(l.size.y) +
                          " px in a box of " + std::to_string(box.y));
        // A text that wraps or shrinks to fit keeps within its width (a label that reached its
        // smallest size spills sideways over the icon beside it).
        if ((o.wrap || t->bestFit) && l.size.x > box.x + 2.0f)
            out.push_back(at + ": " + std::to_string(l.size.x) + " px wide in a box of " + std::to_string(box.x));
    }
    return out;
}

bool isAncestorOrSelf(const eng::Object* a, const eng::Object* o) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// Every screen and pop-up at the window sizes the game meets (desktop 16:9, 4:3 and 21:9, small
// windows, phones held sideways) lays out on the window: nothing drawn leaves it, no element
// runs into a sibling, no wrapped text grows past its box, the focus ring covers no caption,
// every control of the screen in focus takes a press at its middle, and a card shown over the
// level or the menu has a backdrop between it and what it covers. An element's extent is what it draws (a text's glyphs, not its box), so a short
// caption in a wide box overlaps nothing.
struct Ink {
    Rect box;
    bool backdrop = false; // an image over the whole window
    bool text = false;
};

struct Drawn {
    std::vector<std::pair<eng::Object*, Ink>> inks; // in drawing order
    std::map<const eng::Object*, Rect> extent;      // each object's and its shown children's inks
};

Rect unite(Rect a, const Rect& b) {
    if (b.empty()) return a;
    a.min = glm::min(a.min, b.min);
    a.max = glm::max(a.max, b.max);
    return a;
}

Rect inkOf(eng::Graphic* g, const eng::UiFrame& f) {
    eng::UiDrawList list;
    g->populate(list, f, 1.0f, eng::Color::white());
    Rect r;
    for (const eng::UiVertex& v : list.vertices()) {
        r.min = glm::min(r.min, v.pos);
        r.max = glm::max(r.max, v.pos);
    }
    return r;
}

bool drawsSomething(eng::Graphic* g) {
    if (!g->isActiveAndEnabled() || g->color.a <= 0.0f) return false;
    auto* t = dynamic_cast<eng::Text*>(g);
    return !t || !t->text.empty();
}

Rect visitDrawn(eng::Object* o, float alpha, Drawn& d) {
    if (!o->activeInHierarchy()) return {};
    if (auto* g = o->getComponent<eng::CanvasGroup>(); g && g->isActiveAndEnabled())
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    if (alpha <= 0.0f) return {};
    Rect all;
    const eng::UiFrame* f = eng::UiSystem::get().frameOf(o);
    for (const auto& c : o->components()) {
        auto* g = dynamic_cast<eng::Graphic*>(c.get());
        if (!g || !f || !drawsSomething(g)) continue;
        Ink ink{inkOf(g, *f)};
        ink.text = dynamic_cast<eng::Text*>(g) != nullptr;
        if (ink.box.empty()) continue;
        const glm::vec2 screen = eng::Screen::size();
        ink.backdrop = dynamic_cast<eng::Image*>(g) && ink.box.min.x <= 1 && ink.box.min.y <= 1 &&
                          ink.box.max.x >= screen.x - 1 && ink.box.max.y >= screen.y - 1;
        d.inks.emplace_back(o, ink);
        all = unite(all, ink.box);
    }
    for (size_t i = 0; i < o->childCount(); ++i) all = unite(all, visitDrawn(o->child(i), alpha, d));
    if (!all.empty()) d.extent[o] = all;
    return all;
}

Drawn drawnNow() {
    eng::UiSystem::get().layout();
    Drawn d;
    for (eng::Canvas* c : eng::UiSystem::get().canvases()) visitDrawn(c->object(), 1.0f, d);
    return d;
}

bool stretched(const eng::Object* o) {
    auto* rt = o->getComponent<eng::RectTransform>();
    return !rt || (rt->anchorMin == glm::vec2(0) && rt->anchorMax == glm::vec2(1));
}
// Across the whole width or height of its parent: a band behind a row (the title strip).
bool band(const eng::Object* o) {
    auto* rt = o->getComponent<eng::RectTransform>();
    return rt && ((rt->anchorMin.x == 0 && rt->anchorMax.x == 1) || (rt->anchorMin.y == 0 && rt->anchorMax.y == 1));
}
bool ownImage(const eng::Object* o) {
    for (const auto& c : o->components())
        if (auto* g = dynamic_cast<eng::Image*>(c.get()); g && drawsSomething(g)) return true;
    return false;
}

// Overlaps that are the design: a control drawn over a picture or a card on purpose.
struct Allowed {
    const char* a;
    const char* b;
};
constexpr Allowed kAllowed[] = {
    // The level card's arrows lie on its picture.
    {"/Preview/Prev", "/Picture"},
    {"/Preview/Next", "/Picture"},
    // A carousel model's name plate heads the stats card beside the model.
    {"/Plate", "/Stats"},
    // The price row covers the "owned" line until the model is bought.
    {"/Stats/Owned", "/Stats/PriceRow"},
    // A card's close and help buttons sit on its header.
    {"/Header", "/Close"},
    {"/Header", "/Help"},
};

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
bool allowed(const std::string& a, const std::string& b) {
    for (const Allowed& x : kAllowed)
        if ((endsWith(a, x.a) && endsWith(b, x.b)) || (endsWith(a, x.b) && endsWith(b, x.a))) return true;
    return false;
}

// The children of `parent` that stand side by side: a stretched container that draws nothing
// of its own is a layer whose children stand there instead; an image across its parent (a
// backdrop, a highlight, a band) lies under or over its siblings by design and is compared with
// none of them.
void sideBySide(eng::Object* parent, const Drawn& d, std::vector<eng::Object*>& items, std::vector<eng::Object*>& inner) {
    for (eng::Object* c : parent->children()) {
        if (!d.extent.count(c)) continue;
        const bool isText = c->getComponent<eng::Text>() != nullptr;
        if (stretched(c) && !isText && !ownImage(c)) {
            sideBySide(c, d, items, inner);
        } else if (c->getComponent<eng::FocusScope>()) {
            inner.push_back(c); // a card over the screen: the backdrop check covers what it hides
        } else {
            if (!(band(c) && ownImage(c) && !isText)) items.push_back(c);
            inner.push_back(c);
        }
    }
}

// Images only, no text and no control.
bool picture(const eng::Object* o) {
    if (o->getComponent<eng::Text>() || o->getComponent<eng::Selectable>()) return false;
    for (const eng::Object* c : o->children())
        if (c->activeSelf() && !picture(c)) return false;
    return true;
}

void siblingOverlaps(eng::Object* parent, const Drawn& d, std::vector<std::string>& out) {
    std::vector<eng::Object*> items, inner;
    sideBySide(parent, d, items, inner);
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            Rect a = d.extent.at(items[i]), b = d.extent.at(items[j]);
            // A pixel of shadow or rounding is no overlap.
            a.min += 1.5f;
            a.max -= 1.5f;
            // Pictures are drawn of images laid over one another; only a text or a control in
            // the way is a fault.
            if (a.empty() || !a.overlaps(b) || (picture(items[i]) && picture(items[j]))) continue;
            const std::string pa = path(items[i]), pb = path(items[j]);
            if (!allowed(pa, pb)) out.push_back(pa + " overlaps " + pb);
        }
    // A control is one piece: its face, lip, icon and caption lie over one another.
    for (eng::Object* c : inner)
        if (!c->getComponent<eng::Selectable>()) siblingOverlaps(c, d, out);
}

std::vector<std::string> layoutFaults() {
    std::vector<std::string> out;
    const Drawn d = drawnNow();
    const glm::vec2 screen = eng::Screen::size();
    // Cut off by an edge; wholly outside is parked out of sight (the cinematic bars).
    for (const auto& [o, ink] : d.inks)
        if ((ink.box.min.x < -2 || ink.box.min.y < -2 || ink.box.max.x > screen.x + 2 || ink.box.max.y > screen.y + 2) &&
            ink.box.overlaps(Rect{glm::vec2(0), screen}))
            out.push_back(path(o) + " leaves the window (" + std::to_string(int(ink.box.min.x)) + "," +
                          std::to_string(int(ink.box.min.y)) + " - " + std::to_string(int(ink.box.max.x)) + "," +
                          std::to_string(int(ink.box.max.y)) + ")");
    for (eng::Canvas* c : eng::UiSystem::get().canvases()) siblingOverlaps(c->object(), d, out);
    for (eng::Canvas* c : eng::UiSystem::get().canvases())
        for (const std::string& w : overflowingTexts(c->object())) out.push_back(w);

    eng::UiSystem& ui = eng::UiSystem::get();
    // The focus ring, shown or not yet, covers no caption or label beside the focused element
    // (what lies under the backdrop of its card does not count; in a list of controls the ring
    // may touch the next one).
    if (const eng::UiFrame* f = ui.focused() ? ui.frameOf(ui.focused()) : nullptr) {
        const eng::FocusRingStyle& r = ui.focusRing;
        const float width = (r.gap + r.bandWidth + r.edgeWidth) * std::max(f->scale.x, 0.1f);
        const Rect ring{f->screenMin() - width, f->screenMax() + width};
        size_t from = 0;
        for (size_t i = 0; i < d.inks.size() && !isAncestorOrSelf(ui.focused(), d.inks[i].first); ++i)
            if (d.inks[i].second.backdrop) from = i;
        for (size_t i = from; i < d.inks.size(); ++i) {
            eng::Object* o = d.inks[i].first;
            const bool inControl = o->getComponentInParent<eng::Selectable>() != nullptr;
            if (d.inks[i].second.text && !inControl && d.inks[i].second.box.overlaps(ring))
                out.push_back("the focus ring of " + path(ui.focused()) + " covers " + path(o));
        }
    }
    if (eng::FocusScope* scope = ui.focusScope()) {
        eng::Object* top = scope->object();
        // Every control of the screen in focus takes a press at its middle.
        for (eng::Selectable* s : top->getComponentsInChildren<eng::Selectable>()) {
            if (!s->isActiveAndEnabled() || !s->isInteractable() || !d.extent.count(s->object())) continue;
            const eng::UiFrame* f = ui.frameOf(s->object());
            if (!f || f->screenSize().x < 1) continue;
            const eng::UiSystem::Hit hit = ui.raycast(f->screenCenter());
            if (hit.handler != s)
                out.push_back(path(s->object()) + " cannot be pressed at its middle: " +
                              (hit.object ? path(hit.object) + " is there" : "nothing is there"));
        }
        // A card over the level or the menu hides what lies under it behind a backdrop.
        size_t first = d.inks.size();
        for (size_t i = 0; i < d.inks.size(); ++i)
            if (isAncestorOrSelf(top, d.inks[i].first)) {
                first = i;
                break;
            }
        // A pop-up that draws its own backdrop first, or a whole screen, covers what it must;
        // a card's own opaque face hides what lies wholly under it.
        const auto box = d.extent.find(top);
        if (!stretched(top) && first < d.inks.size() && !d.inks[first].second.backdrop && box != d.extent.end()) {
            const auto within = [](const Rect& r, const Rect& in) {
                return r.min.x >= in.min.x - 1 && r.min.y >= in.min.y - 1 && r.max.x <= in.max.x + 1 && r.max.y <= in.max.y + 1;
            };
            for (size_t i = 0; i < first; ++i) {
                const Ink& under = d.inks[i].second;
                // Under the card's face, or a layer behind the whole card (a backdrop).
                if (!under.box.overlaps(box->second) || within(under.box, d.inks[first].second.box) ||
                    within(box->second, under.box))
                    continue;
                bool dimmed = false;
                for (size_t j = i + 1; j < first && !dimmed; ++j)
                    dimmed = !d.inks[j].second.text && !isAncestorOrSelf(d.inks[i].first, d.inks[j].first) &&
                             within(under.box, d.inks[j].second.box) && d.inks[j].first->getComponent<eng::Image>() &&
                             d.inks[j].first->getComponent<eng::Image>()->raycastTarget;
                if (!dimmed) out.push_back(path(d.inks[i].first) + " shows undimmed under " + path(top));
            }
        }
    }
    return out;
}


// A screen as the player reaches it: the scene, the level (1-based) and what the player does.
struct Shown {
    const char* name;
    const char* scene;
    int level;
    std::function<void(app::HeadlessGame&)> open;
};

struct Size {
    const char* name;
    int width, height; // drawn pixels
    float pixelRatio = 1.0f; // drawn pixels to a CSS pixel
};

std::string clickPath(app::HeadlessGame& g, const std::string& p) {
    eng::Object* o = g.engine->sceneManager().activeScene()->find(p);
    if (!o) return p + " not found";
    std::string why = eng::UiSystem::get().click(o);
    g.frames(2);
    return why;
}

// Clicks each path in turn, waiting out the interstitial that PLAY and EXIT bring.
std::function<void(app::HeadlessGame&)> clicks(std::vector<std::string> paths) {
    return [paths](app::HeadlessGame& g) {
        for (const std::string& p : paths) {
            const std::string why = clickPath(g, "MenuCanvas/" + p);
            ASSERT_EQ(why, "") << p;
            if (endsWith(p, "/Play") || endsWith(p, "/Exit")) g.frames(130);
        }
    };
}

Level_Changer& changer() { return *Level_Changer::instance(); }
void startLevel(app::HeadlessGame& g) {
    changer().OK_run(changer().panels[Level_Changer::BriefingPanel]);
    g.frames(30);
}
std::function<void(app::HeadlessGame&)> result(bool completed) {
    return [completed](app::HeadlessGame& g) {
        startLevel(g);
        changer().LevelCompleted(500, completed, completed ? -1 : 1);
        g.frames(100); // the coins count up over 1.2 s
    };
}

const Shown kShown[] = {
    {"Consent", "Startup", 1, [](app::HeadlessGame&) {}},
    {"Menu", "MainMenu", 1, [](app::HeadlessGame&) {}},
    {"ExitDialog", "MainMenu", 1, clicks({"Screens/Main/Exit"})},
    {"UnlockEverything", "MainMenu", 1, clicks({"Screens/Main/UnlockEverything"})},
    {"Link", "MainMenu", 1, clicks({"Screens/Main/RateUs"})},
    {"LevelSelection", "MainMenu", 1, clicks({"Screens/Main/Play"})},
    {"LevelLocked", "MainMenu", 1, clicks({"Screens/Main/Play", "Screens/LevelSelection/Levels/Level3",
                                           "Screens/LevelSelection/Select"})},
    {"TruckCarousel", "MainMenu", 1, clicks({"Screens/Main/Play", "Screens/LevelSelection/Select",
                                             "Screens/TruckSelection/Next"})},
    {"TruckLocked", "MainMenu", 1, clicks({"Screens/Main/Play", "Screens/LevelSelection/Select",
                                           "Screens/TruckSelection/Next", "Screens/TruckSelection/Stats/Select"})},
    {"TruckNoCoins", "MainMenu", 1, clicks({"Screens/Main/Play", "Screens/LevelSelection/Select",
                                            "Screens/TruckSelection/Next", "Screens/TruckSelection/Stats/Buy"})},
    {"UnlockAllTrucks", "MainMenu", 1, clicks({"Screens/Main/Play", "Screens/LevelSelection/Select",
                                               "Screens/TruckSelection/UnlockAll"})},
    {"TrainCarousel", "MainMenu", 1, [](app::HeadlessGame& g) {
         game::Progress::set(game::saved::unlockedLevels, 2); // level 2 drives a train
         clicks({"Screens/Main/Play", "Screens/LevelSelection/Levels/Level2", "Screens/LevelSelection/Select"})(g);
         ASSERT_EQ(UI_Handler::instance()->UI[UI_Handler::TrainScreen]->activeSelf(), true);
     }},
    {"Loading", "MainMenu", 1, [](app::HeadlessGame& g) {
         clicks({"Screens/Main/Play", "Screens/LevelSelection/Select", "Screens/TruckSelection/Stats/Select"})(g);
         ASSERT_TRUE(UI_Handler::instance()->loadingImage->activeSelf());
     }},
    {"Store", "MainMenu", 1, clicks({"Screens/Main/Store"})},
    {"Settings", "MainMenu", 1, clicks({"Screens/Main/Settings"})},
    {"Controls", "MainMenu", 1, clicks({"Screens/Main/Settings", "Screens/Settings/Controls"})},
    {"Briefing", "Gameplay", 1, [](app::HeadlessGame&) {}},
    {"BriefingTrain", "Gameplay", 2, [](app::HeadlessGame&) {}},
    {"Help", "Gameplay", 1, [](app::HeadlessGame& g) { changer().OnHelpClick(); g.frames(2); }},
    {"Pause", "Gameplay", 1, [](app::HeadlessGame& g) { startLevel(g); changer().OnPauseClick(); g.frames(2); }},
    {"HudTruck", "Gameplay", 1, startLevel},
    {"HudTrain", "Gameplay", 2, startLevel},
    {"HudWarnings", "Gameplay", 2, [](app::HeadlessGame& g) {
         startLevel(g);
         vHUDController* hud = vHUDController::instance();
         hud->UpdateSpeed(38, 30); // over the limit: the warning line and the red read-out
         hud->ShowNextCheck("Speed check 6 in 10 m", 0, true);
         hud->ShowFailure("Speed check failed: 2 over the limit of 6");
         g.frames(2);
     }},
    {"TimeOver", "Gameplay", 1, [](app::HeadlessGame& g) {
         startLevel(g);
         changer().levelTime = 0;
         g.frames(5);
     }},
    {"WelcomeBack", "Gameplay", 1, [](app::HeadlessGame& g) {
         startLevel(g);
         g.frames(90);
         changer().onApplicationPause(false); // back from the background
         g.frames(2);
         ASSERT_TRUE(changer().Pause_OnApplicationResume->activeSelf());
     }},
    {"Completed", "Gameplay", 1, result(true)},
    {"Failed", "Gameplay", 1, result(false)},
    {"CampaignComplete", "Gameplay", 10, result(true)},
};

const Size kSizes[] = {
    {"1280x720", 1280, 720}, {"800x600", 800, 600},   {"740x360", 740, 360},
    {"640x360", 640, 360},   {"1024x768", 1024, 768}, {"2560x1080", 2560, 1080},
    // Phones' pages: 740x360 CSS pixels at ratio 3, and 640x360 at 2 (the reference canvas).
    {"740x360At3", 2220, 1080, 3.0f}, {"640x360At2", 1280, 720, 2.0f},
};

class ScreenLayout : public testing::TestWithParam<std::tuple<Shown, Size>> {};

TEST_P(ScreenLayout, FitsTheWindowWithoutOverlaps) {
    const auto& [shown, size] = GetParam();
    struct Restore {
        ~Restore() {
            eng::Screen::setSize(1280, 720);
            eng::Screen::setPixelRatio(1.0f);
            Level_Manager::levels = 0;
        }
    } restore;
    Level_Manager::levels = shown.level - 1;
    app::HeadlessGame game(shown.scene);
    eng::Screen::setSize(size.width, size.height);
    eng::Screen::setPixelRatio(size.pixelRatio);
    game.frames(2);
    shown.open(game);
    if (testing::Test::HasFatalFailure()) return;
    game.frames(2);
    for (const std::string& w : layoutFaults()) ADD_FAILURE() << w;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, testing::Combine(testing::ValuesIn(kShown), testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "At" + std::get<1>(info.param).name;
                         });

} // namespace
