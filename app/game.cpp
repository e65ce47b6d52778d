#include "app/game.h"

#include "app/window.h"
#include "content/scenes/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/ads.h"
#include "game/menu/ui_handler.h"
#include "game/state/run_state.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace app {
namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
} // namespace

std::string resolveDataDir(const std::string& override_) {
    if (!override_.empty()) return override_;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tankline";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tankline";
    return "./tankline-data";
}

bool stepFrame(RunContext& ctx, double dt, uint64_t& frames) {
    const Options& o = ctx.opts;
    if (ctx.script) {
        if (!ctx.script->beforeFrame(dt)) {
            eng::log(ctx.script->error());
            ctx.exitCode = 1;
            return false;
        }
        if (ctx.script->quitRequested()) return false;
    }
    ctx.engine.frame(dt);
    ++frames;
    if (ctx.script) ctx.script->afterFrame();
    if (o.frames && frames >= *o.frames) return false;
    if (o.seconds && double(frames) * dt + 1e-9 >= *o.seconds) return false;
    if (ctx.script && ctx.script->finished() && !o.frames && !o.seconds) return false;
    if (g_stop) return false;
    return true;
}

static int runHeadless(RunContext& ctx) {
    const Options& o = ctx.opts;
    bool paced = !ctx.script && !o.frames && !o.seconds;
    uint64_t frames = 0;
    auto next = std::chrono::steady_clock::now();
    while (stepFrame(ctx, o.step, frames)) {
        if (paced) {
            // An unbounded headless run keeps to real time so its log reads like play.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(o.step));
            std::this_thread::sleep_until(next);
        }
    }
    return ctx.exitCode;
}

int runGame(const Options& o) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::string dir = resolveDataDir(o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!eng::setLogFile(dir + "/tankline.log"))
        eng::log("Cannot write the log file in " + dir + "; logging to stderr only");
    eng::Random::seed(o.seed);

    // Headless runs promise no sound device: their sounds keep state but make no output.
    if (o.headless) eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
    eng::Engine engine;
    if (o.ads != "absent")
        eng::AdService::install(o.ads == "ready" ? eng::AdService::Fill::Ready : eng::AdService::Fill::None,
                                /*autoClose=*/o.headless);
    game::registerRunStateDump(engine);
    game::registerMenuStateDump(engine);
    content::registerScenes(engine.sceneManager());

    ScriptRunner script;
    if (!o.script.empty() && !script.load(o.script)) {
        std::fprintf(stderr, "%s\n", script.error().c_str());
        return 1;
    }
    bool ok = o.scene.empty() ? engine.loadSceneNow(0) : engine.loadSceneNow(o.scene);
    if (!ok) {
        std::fprintf(stderr, "Unknown scene \"%s\"\n", o.scene.c_str());
        return 2;
    }
    RunContext ctx{o, engine, o.script.empty() ? nullptr : &script};
    int code = -1;
    if (!o.headless) code = runWindowLoop(ctx);
    if (code < 0) code = runHeadless(ctx);
    if (!o.dumpState.empty() && !writeStateDump(o.dumpState)) code = code ? code : 1;
    return code;
}

} // namespace app
