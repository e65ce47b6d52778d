#ifdef __EMSCRIPTEN__
#include "app/web.h"

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "app/script.h"
#include "content/places/road_network.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/storage/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/level/level_manager.h"
#include "game/level/mission_script.h"

// The page's side of these (web/pre.js).
EM_JS(void, tankline_sync_store, (), { Module.tanklineSyncStore(); });
EM_JS(void, tankline_ended, (int exitCode), { Module.tanklineEnded(exitCode); });
EM_JS(int, tankline_unpaced, (), { return Module.tanklineUnpaced ? 1 : 0; });
EM_JS(int, tankline_full_screen, (), { return Module.tanklineFullScreen(); });
EM_JS(void, tankline_request_full_screen, (int on), { Module.tanklineRequestFullScreen(on); });

namespace app::web {
namespace {
uint64_t g_copied = 0; // Settings::writes() when the last copy started
bool g_fullScreen = false; // the page's full screen as last seen, or as last asked for
} // namespace

void afterFrame() {
    const uint64_t writes = eng::Settings::writes();
    if (writes == g_copied) return;
    // The page copies one at a time and, when asked meanwhile, once more after it.
    g_copied = writes;
    tankline_sync_store();
}

void followFullScreen() {
    if (eng::Screen::fullScreen() != g_fullScreen) {
        g_fullScreen = eng::Screen::fullScreen();
        tankline_request_full_screen(g_fullScreen ? 1 : 0);
        return;
    }
    // -1 while the browser answers a request: the switch shows what was asked until then.
    const int now = tankline_full_screen();
    if (now < 0 || (now == 1) == g_fullScreen) return;
    g_fullScreen = now == 1;
    eng::Screen::setFullScreen(g_fullScreen);
}

void paceLoop() {
    if (tankline_unpaced()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

void ended(int exitCode) { tankline_ended(exitCode); }

} // namespace app::web

extern "C" {
// The page's test hook: the state dump as JSON (the same as --dump-state writes), freed by the caller.
EMSCRIPTEN_KEEPALIVE char* tankline_state_dump() {
    if (!eng::Engine::exists()) return nullptr;
    try {
        return strdup(app::jsonText(eng::Engine::current().dumpState(), 2).c_str());
    } catch (const std::exception& e) {
        eng::log(std::string("The state dump failed: ") + e.what());
        return nullptr;
    }
}

// The page's test hooks: where a UI element is on the canvas ("x y width height" in canvas pixels
// from the top-left, or empty when it is not shown), the text it shows, and the driven vehicle's
// place and heading.
EMSCRIPTEN_KEEPALIVE char* tankline_ui_rect(const char* path) {
    eng::Scene* scene = eng::activeScene();
    eng::Object* o = scene ? scene->find(path) : nullptr;
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto& ui = eng::UiSystem::get();
    ui.layout();
    const eng::UiFrame* f = ui.frameOf(o);
    if (!f) return nullptr;
    const glm::vec2 lo = f->screenMin(), size = f->screenSize();
    const std::string text = std::to_string(lo.x) + " " + std::to_string(float(eng::Screen::height()) - lo.y - size.y) +
                             " " + std::to_string(size.x) + " " + std::to_string(size.y);
    return strdup(text.c_str());
}

// The text an element shows (its own Text, else its first child's), or null.
EMSCRIPTEN_KEEPALIVE char* tankline_ui_text(const char* path) {
    eng::Scene* scene = eng::activeScene();
    eng::Object* o = scene ? scene->find(path) : nullptr;
    if (!o || !o->activeInHierarchy()) return nullptr;
    const eng::Text* t = o->getComponentInChildren<eng::Text>();
    return t ? strdup(t->text.c_str()) : nullptr;
}

// A slider's or a switch's value (0..1), or -1 when the element shows none.
EMSCRIPTEN_KEEPALIVE double tankline_ui_value(const char* path) {
    eng::Scene* scene = eng::activeScene();
    eng::Object* o = scene ? scene->find(path) : nullptr;
    const eng::Slider* s = o && o->activeInHierarchy() ? o->getComponent<eng::Slider>() : nullptr;
    return s ? double(s->value()) : -1.0;
}

// The texts on screen at the size each was last drawn, in canvas pixels, and the canvas pixels to
// a CSS pixel: {"pixelRatio": r, "texts": [{"path", "text", "pixels"}]}.
EMSCRIPTEN_KEEPALIVE char* tankline_ui_texts() {
    const auto shown = [](const eng::Object* o) {
        for (; o; o = o->parent())
            if (const auto* g = o->getComponent<eng::CanvasGroup>(); g && g->isActiveAndEnabled()) {
                if (g->alpha <= 0.0f) return false;
                if (g->ignoreParentGroups) break;
            }
        return true;
    };
    nlohmann::json texts = nlohmann::json::array();
    for (eng::Canvas* c : eng::UiSystem::get().canvases())
        for (eng::Text* t : c->object()->getComponentsInChildren<eng::Text>())
            if (t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0.0f && t->renderedPixelSize() > 0 &&
                shown(t->object()))
                texts.push_back({{"path", t->object()->path()}, {"text", t->text}, {"pixels", t->renderedPixelSize()}});
    const nlohmann::json j = {{"pixelRatio", eng::Screen::pixelRatio()}, {"texts", std::move(texts)}};
    return strdup(j.dump().c_str());
}

EMSCRIPTEN_KEEPALIVE int tankline_save_frame(const char* path) {
    auto* rs = eng::RenderSystem::find();
    return rs && rs->saveLastFrame(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE char* tankline_vehicle() {
    Level_Manager* lm = Level_Manager::instance();
    eng::Object* v = lm ? lm->playerVehicle.get() : nullptr;
    if (!v) return nullptr;
    const glm::vec3 p = v->transform.position(), f = v->transform.forward();
    const nlohmann::json j = {{"position", {p.x, p.y, p.z}}, {"heading", glm::degrees(std::atan2(f.x, f.z))}};
    return strdup(j.dump().c_str());
}

// The truck's current objective and the way there along the roads, as the autopilot plans it:
// {"goal": [x, z], "way": [[x, z], ...], "last": whether it ends the level}, or null. A page's
// script drives there with the touch controls.
EMSCRIPTEN_KEEPALIVE char* tankline_target() {
    Level_Manager* lm = Level_Manager::instance();
    eng::Object* truck = lm ? lm->playerVehicle.get() : nullptr;
    eng::Scene* scene = eng::activeScene();
    MissionScript* script = scene ? scene->findObjectOfType<MissionScript>() : nullptr;
    eng::Object* goal = script ? script->currentActivity() : nullptr;
    if (!truck || !goal) return nullptr;
    const glm::vec3 to = goal->transform.position();
    nlohmann::json way = nlohmann::json::array();
    if (auto* roads = scene->findObjectOfType<content::places::RoadNetwork>())
        for (const glm::vec3& p : roads->route(truck->transform.position(), to)) way.push_back({p.x, p.z});
    way.push_back({to.x, to.z});
    const nlohmann::json j = {{"goal", {to.x, to.z}}, {"way", std::move(way)},
                              {"last", script->currentStep() == script->stepCount() - 1}};
    return strdup(j.dump().c_str());
}

// The page is hidden (the player went to another app or tab, or is closing this one): it may not
// be shown again, so the store gets the backup a desktop exit leaves, copied to IndexedDB now, as
// a hidden page draws no frames after which to copy it.
EMSCRIPTEN_KEEPALIVE void tankline_page_hidden() {
    if (!eng::Settings::isOpen()) return;
    eng::Settings::backupMilestone();
    eng::Settings::waitForBackup();
    app::web::afterFrame();
}

// The device's left-right tilt in [-1, 1], from the page's DeviceOrientation listener.
EMSCRIPTEN_KEEPALIVE void tankline_set_tilt(float tilt) { eng::Input::setTiltSensor(tilt); }
}
#endif
