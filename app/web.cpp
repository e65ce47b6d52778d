#ifdef __EMSCRIPTEN__
#include "app/web.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/settings.h"

// The page's side of these (web/pre.js).
EM_JS(void, tankline_sync_store, (), { Module.tanklineSyncStore(); });
EM_JS(void, tankline_ended, (int exitCode), { Module.tanklineEnded(exitCode); });

namespace app::web {
namespace {
uint64_t g_copied = 0; // Settings::writes() when the last copy started
} // namespace

void afterFrame() {
    const uint64_t writes = eng::Settings::writes();
    if (writes == g_copied) return;
    // The page copies one at a time and, when asked meanwhile, once more after it.
    g_copied = writes;
    tankline_sync_store();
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

// The device's left-right tilt in [-1, 1], from the page's DeviceOrientation listener.
EMSCRIPTEN_KEEPALIVE void tankline_set_tilt(float tilt) { eng::Input::setTiltSensor(tilt); }
}
#endif
