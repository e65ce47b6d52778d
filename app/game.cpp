#include "app/game.h"

#include "app/build_info.h"
#include "app/presentation.h"
#include "app/replay.h"
#ifdef __EMSCRIPTEN__
#include "app/web.h"
#endif
#include "app/window.h"
#include "content/levels/level_catalogue.h"
#include "content/baked.h"
#include "content/levels/level_loader.h"
#include "content/levels/level_source.h"
#include "content/save_notice.h"
#include "content/scenes/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/ad_overlay.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/application.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_scope.h"
#include "engine/ui/ui_system.h"
#include "game/farming/farm_state_dump.h"
#include "game/level/level_manager.h"
#include "game/level/level_state_dump.h"
#include "game/train/route_checks_state_dump.h"
#include "game/menu/ui_handler.h"
#include "game/state/controls.h"
#include "game/state/progress.h"
#include "game/state/run_state.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace app {
namespace {
volatile std::sig_atomic_t g_stop = 0;
// The run ends at the next frame and saves as on a normal exit; a second signal ends it at once,
// should that shutdown ever hang.
void onSignal(int sig) {
    g_stop = sig;
    std::signal(sig, SIG_DFL);
}

// A replay shows the save notice its recorded run showed, whatever the store says now.
bool g_replaying = false;
nlohmann::json g_replayNotice;

std::optional<content::SaveNoticeText> saveNotice() {
    if (!g_replaying) return content::saveNoticeText(eng::Settings::lastOpen());
    if (!g_replayNotice.is_object()) return std::nullopt;
    return content::SaveNoticeText{g_replayNotice.value("title", ""), g_replayNotice.value("body", "")};
}

nlohmann::json noticeJson(const std::optional<content::SaveNoticeText>& n) {
    return n ? nlohmann::json{{"title", n->title}, {"body", n->body}} : nlohmann::json(nullptr);
}

// The first lines of each run in the log file: which build, when, asked how, on which folder.
std::vector<std::string> runHeader(const Options& given, const std::string& dir) {
    char when[64] = "?";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S %z", &local);
    return {"", "==== " + versionLine() + ", run started " + when,
            "options: " + (given.commandLine.empty() ? std::string("(none)") : given.commandLine),
            "data folder: " + dir, "game files: " + content::baked::folder()};
}
} // namespace

bool stopRequested() { return g_stop || eng::Application::quitRequested(); }

bool stepFrame(RunContext& ctx, double dt, uint64_t& frames) {
    const Options& o = ctx.opts;
    if (ctx.replay) {
        std::string why;
        if (ctx.replay->done() || g_stop) return false;
        if (!ctx.replay->nextFrame(dt, &why)) {
            eng::log(why);
            ctx.exitCode = 1;
            return false;
        }
    }
    if (ctx.script) {
        if (!ctx.script->beforeFrame(dt)) {
            eng::log(ctx.script->error());
            ctx.exitCode = 1;
            return false;
        }
        if (ctx.script->quitRequested()) return false;
    }
    if (ctx.autopilot) ctx.autopilot->beforeFrame(dt);
    if (ctx.recorder) ctx.recorder->frame(dt); // after everything that feeds this frame's input
    ctx.engine.frame(dt);
    ++frames;
    if (ctx.replay) return !ctx.replay->done() && !g_stop; // the recording's bounds, nothing else
    if (o.frames && frames >= *o.frames) return false;
    if (o.seconds && double(frames) * dt + 1e-9 >= *o.seconds) return false;
    if (ctx.script && ctx.script->finished() && !o.frames && !o.seconds) return false;
    // A headless autopilot run without other bounds ends once the result has been up a while.
    if (ctx.autopilot && o.headless && !ctx.script && !o.frames && !o.seconds && ctx.autopilot->finished()) return false;
    return !stopRequested();
}

static int runHeadless(RunContext& ctx) {
    const Options& o = ctx.opts;
    bool paced = !ctx.script && !ctx.replay && !o.frames && !o.seconds && !ctx.autopilot;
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

static int runEngine(Options o, ReplayPlayer* replay);

/// Prints every problem of the level files; 1 when there is one.
static int checkLevelFiles() {
    const auto problems = content::levels::checkLevels();
    for (const auto& line : problems.lines) std::printf("%s\n", line.c_str());
    if (problems.empty()) std::printf("Level files are fine\n");
    return problems.empty() ? 0 : 1;
}

/// False (and why, on stderr) when the levels and vehicles cannot be served, or the chosen level
/// or train is not among them.
static bool rosterServes(const Options& o) {
    const auto refused = content::levels::readRoster();
    for (const auto& line : refused.lines) std::fprintf(stderr, "%s\n", line.c_str());
    if (!refused.empty()) return false;
    content::levels::reloadCatalogue();
    for (auto [name, chosen, count] : {std::tuple{"--level", o.level, int(Level_Manager::Total_Levels)},
                                      std::tuple{"--train", o.train, int(Level_Manager::Total_Trains)}})
        if (chosen && *chosen > count) {
            std::fprintf(stderr, "%s: expected a number from 1 to %d, got \"%d\"\n", name, count, *chosen);
            return false;
        }
    return true;
}

int runGame(const Options& given) {
    Options o = given;
    ReplayPlayer replay;
    std::string replayDir, why;
    if (!given.replay.empty()) {
        if (!replay.load(given.replay, &why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        o = replay.options(given);
    }
    content::levels::setLevelsDir(o.levelsDir);
    if (o.checkLevels) return checkLevelFiles();
    if (!rosterServes(o)) return 1;
    if (!given.replay.empty()) {
        if (!replay.checkData(&why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        // A replay starts from the recorded saved values and never touches the player's folder.
        replayDir = (std::filesystem::temp_directory_path() / "tankline-replay-XXXXXX").string();
        if (!::mkdtemp(replayDir.data())) {
            std::fprintf(stderr, "cannot make a folder for the replay's data\n");
            return 1;
        }
        o.dataDir = replayDir;
        g_replaying = true;
        g_replayNotice = replay.notice();
    }
    if (o.level) Level_Manager::levels = *o.level - 1;
    if (o.train) Level_Manager::train = *o.train - 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    eng::setDataDir(o.dataDir);
    std::string dir = eng::dataDir();
    if (!eng::setLogFile(dir + "/tankline.log", runHeader(given, dir)))
        eng::log("Cannot write the log file in " + dir + "; logging to stderr only");
    eng::Random::seed(o.seed);
    // Without a display the run is a headless one, with every option meaning what it means there
    // (an autopilot run ends at its result, sounds are silent, ads close by themselves).
    if (!o.headless && !displayAvailable(&why)) {
        eng::log(why + "; running headless");
        o.headless = true;
    }

    // Headless runs promise no sound device: their sounds keep state but make no output.
    if (o.headless) eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
    eng::Application::setHeadless(o.headless);
    eng::Settings::open(dir);
    game::Progress::keepWrongTypes();
    // Starting in a level skips the start-up scene, which is where analytics begins.
    if (o.level) eng::Analytics::initialize();
    if (g_replaying) replay.prepare();
    int code = runEngine(o, g_replaying ? &replay : nullptr);
    if (code == kBrowserLoopRuns) return 0; // the page runs on: nothing closes
    // The engine is gone (its scene's last writes included) before the store closes.
    eng::Analytics::shutdown();
    eng::Settings::backupMilestone(); // a clean exit leaves a backup even before the first milestone
    eng::Settings::close();
    // A run ended by a signal did not finish what it was asked to do; say so the shell's way.
    if (g_stop && !code) code = 128 + int(g_stop);
    if (!replayDir.empty()) std::filesystem::remove_all(replayDir);
    return code;
}

void setUpEngine(eng::Engine& engine, const Options& o) {
    engine.addEndOfFrameHook([] { eng::Settings::commitFrame(); });
    engine.addSceneChangeHook([] { eng::Analytics::flush(); });
    engine.addStateSection("build", [] {
        return nlohmann::json{{"name", gameName()}, {"version", gameVersion()}, {"commit", buildCommit()}};
    });
    engine.addStateSection("saved", [] {
        nlohmann::json saved = nlohmann::json::object();
        for (const auto& e : eng::Settings::entries()) {
            nlohmann::json v;
            std::visit([&](const auto& x) { v = x; }, e.value);
            saved[e.key] = {{"type", eng::toString(e.type())}, {"value", v}};
        }
        return saved;
    });
    if (o.ads != "absent")
        eng::AdService::install(o.ads == "ready" ? eng::AdService::Fill::Ready : eng::AdService::Fill::None,
                                /*autoClose=*/o.headless);
    if (o.ads != "absent") {
        auto& overlay = eng::AdOverlay::install();
        overlay.texts.bannerText = "Tankline Gold: every truck and train, no waiting";
        overlay.texts.interstitialTitle = "Tankline Gold";
        overlay.texts.interstitialBody = "Unlock every truck, every train and every level in the store.";
    }
    engine.addStateSection("canvases", [] {
        // Scripts and tests read which screens are up from the active objects under each canvas.
        nlohmann::json out = nlohmann::json::object();
        eng::Scene* scene = eng::activeScene();
        if (!scene) return out;
        for (eng::Object* root : scene->rootObjects()) {
            if (!root->activeInHierarchy() || !root->getComponent<eng::Canvas>()) continue;
            nlohmann::json paths = nlohmann::json::array();
            auto walk = [&](auto&& self, eng::Object* o) -> void {
                for (eng::Object* c : o->children())
                    if (c->activeInHierarchy()) {
                        paths.push_back(c->path());
                        self(self, c);
                    }
            };
            walk(walk, root);
            out[root->name] = std::move(paths);
        }
        return out;
    });
    engine.addStateSection("focus", [] {
        // Where keyboard and gamepad focus is: its scope, the element, whether the ring shows.
        auto* ui = eng::UiSystem::find();
        eng::Object* f = ui ? ui->focused() : nullptr;
        eng::FocusScope* s = ui ? ui->focusScope() : nullptr;
        return nlohmann::json{{"scope", s ? nlohmann::json(s->object()->path()) : nlohmann::json()},
                              {"focused", f ? nlohmann::json(f->path()) : nlohmann::json()},
                              {"ring", ui && ui->focusRingShown()}};
    });
    game::registerRunStateDump(engine);
    game::registerLevelStateDump(engine);
    game::registerMenuStateDump(engine);
    game::registerFarmStateDump(engine);
    game::registerRouteChecksStateDump(engine);
    content::registerScenes(engine.sceneManager());
    content::showSaveNotice(engine, saveNotice());
    content::watchSaving(engine);
    registerPresentationSteps();
}

namespace {
// What a run uses, together on the heap: a browser's frame loop goes on using it after runEngine
// has returned.
struct Run {
    explicit Run(Options given) : o(std::move(given)) {}
    Options o;
    eng::Engine engine;
    std::optional<ReplayRecorder> recorder;
    ScriptRunner script;
    std::optional<Autopilot> autopilot;
    std::optional<RunContext> ctx;
};
} // namespace

static int runEngine(Options given, ReplayPlayer* replay) {
    auto run = std::make_unique<Run>(std::move(given));
    Options& o = run->o;
    eng::Engine& engine = run->engine;
    setUpEngine(engine, o);
    game::applySavedBindings(); // the player's keys, before the first scene reads any
    std::optional<ReplayRecorder>& recorder = run->recorder;
    if (!o.record.empty()) {
        recorder.emplace(o.record, o, noticeJson(saveNotice()));
        setInputStepObserver([&recorder](const std::vector<std::string>& words) { recorder->inputStep(words); });
    }

    ScriptRunner& script = run->script;
    if (!o.script.empty() && !script.load(o.script)) {
        std::fprintf(stderr, "%s\n", script.error().c_str());
        return 1;
    }
    // --level starts in play unless a scene is named. The window builds it while it opens;
    // headless, or where no window opens, it is built just before the first frame.
    const std::string first = !o.scene.empty() ? o.scene : o.level ? std::string("Gameplay") : std::string();
    bool ok = first.empty() ? engine.sceneManager().loadScene(0) : engine.sceneManager().loadScene(first);
    if (ok && o.headless) engine.sceneManager().applyPendingLoad();
    if (!ok) {
        std::string names;
        for (const auto& name : engine.sceneManager().sceneNames()) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "Unknown scene \"%s\"; the scenes are: %s\n", o.scene.c_str(), names.c_str());
        return 1;
    }
    Autopilot& autopilot = run->autopilot.emplace(o.autopilotIgnoresLimits);
    if (o.autopilot) autopilot.registerStateDump(engine);
    RunContext& ctx = run->ctx.emplace(RunContext{o, engine, o.script.empty() ? nullptr : &script,
                                                  o.autopilot ? &autopilot : nullptr, 0,
                                                  recorder ? &*recorder : nullptr, replay});
    int code = -1;
    if (!o.headless) code = runWindowLoop(ctx);
    if (code == kBrowserLoopRuns) {
        (void)run.release(); // the page's frame loop has the run now, for as long as the page is open
        return code;
    }
#ifdef __EMSCRIPTEN__
    if (code < 0) {
        // No canvas to draw on: a page cannot go on headless, whose loop would hold the browser's
        // one thread for good.
        web::ended(1);
        return 1;
    }
#endif
    if (code < 0 && !o.headless) {
        // A display without a window for us: the rest of the run is headless (ctx sees `o`).
        o.headless = true;
        eng::Application::setHeadless(true);
        if (auto* ads = eng::AdService::instance()) ads->setAutoClose(true);
    }
    if (code < 0) {
        engine.sceneManager().applyPendingLoad(); // no window built it
        OffscreenPresentation offscreen(ctx);
        code = runHeadless(ctx);
        if (!offscreen.finish() && !code) code = 1;
    }
    if (o.autopilot && autopilot.unplayable() && !code) {
        std::fprintf(stderr, "The autopilot has no level to play: its files have problems (see the log)\n");
        code = 1;
    }
    if (recorder) {
        setInputStepObserver({});
        std::string why;
        if (!recorder->finish(&why)) {
            eng::log(why);
            code = code ? code : 1;
        }
    }
    if (!o.dumpState.empty() && !writeStateDump(o.dumpState)) code = code ? code : 1;
    return code;
}

} // namespace app
