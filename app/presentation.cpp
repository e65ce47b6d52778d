/*
 * Gives scripts steps that press UI elements, tap the screen and save pictures, and gives headless
 * runs an offscreen GL context to draw into. Step handlers return an empty string on success and
 * the reason otherwise, which ends up in the script's error. The offscreen context is opened at
 * construction when both headless and render are set, or as late as finish() when a screenshot is
 * wanted and nothing is rendering. The pictures come from the render system's last drawn frame, so
 * a frame has to be drawn before one is saved.
 */
#include "app/presentation.h"

#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace app {

void registerPresentationSteps() {
    // Marked as input, so performStep() passes the words to the input observer before this handler
    // runs.
    registerScriptCommand("click", "PATH", [](const std::vector<std::string>& args) -> std::string {
        eng::Scene* scene = eng::activeScene();
        eng::Object* o = scene ? scene->find(args[0]) : nullptr;
        if (!o) return "no object at " + args[0];
        return eng::UiSystem::get().click(o);
    }, /*input=*/true);
    registerScriptCommand("click-text", "TEXT", [](const std::vector<std::string>& args) -> std::string {
        return eng::UiSystem::get().clickText(args[0]);
    }, /*input=*/true);
    registerScriptCommand("tap", "PATH", [](const std::vector<std::string>& args) -> std::string {
        eng::Scene* scene = eng::activeScene();
        eng::Object* o = scene ? scene->find(args[0]) : nullptr;
        if (!o) return "no object at " + args[0];
        if (!o->activeInHierarchy()) return args[0] + " is not active";
        auto& ui = eng::UiSystem::get();
        // Layout runs before the frame is read, so the tap is aimed at the element's present
        // place.
        ui.layout();
        const eng::UiFrame* f = ui.frameOf(o);
        if (!f) return args[0] + " is not on an active canvas";
        // Window pixels count from the top; the UI's from the bottom.
        const glm::vec2 mid = (f->screenMin() + f->screenMax()) * 0.5f;
        // With a height of 720, a middle 100 above the bottom becomes 620 from the top.
        const glm::vec2 p{mid.x, float(eng::Screen::height()) - mid.y};
        scriptInput().mouse(p, true);
        scriptInput().mouse(p, false);
        return {};
    });
    registerScriptCommand("screenshot", "FILE", [](const std::vector<std::string>& args) -> std::string {
        auto& rs = eng::RenderSystem::get();
        if (!rs.rendering()) return "nothing is rendered: run in a window or with --headless --render";
        // The picture is of the game as the script has it now, before the steps that follow.
        rs.drawFrame();
        if (!rs.saveLastFrame(args[0])) return "cannot write " + args[0];
        eng::log("Screenshot written to " + args[0]);
        return {};
    });
}

OffscreenPresentation::OffscreenPresentation(RunContext& ctx) : ctx_(ctx) {
    if (ctx.opts.headless && ctx.opts.render) start(ctx.opts.width, ctx.opts.height);
}

OffscreenPresentation::~OffscreenPresentation() {
    finish();
    // Detach before the context is destroyed, or the render system would keep using a dead one. If
    // the engine is already gone there is nothing to detach from.
    if (context_ && eng::Engine::exists())
        if (auto* rs = eng::RenderSystem::find()) rs->detach();
    context_.reset();
}

bool OffscreenPresentation::start(int width, int height) {
    // A second call keeps the running context, even when it asks for another size.
    if (context_) return true;
    std::string why;
    const eng::GlContextOptions options{.width = width, .height = height, .title = "Tankline", .offscreen = true,
                                        .visible = false, .vsync = false};
    context_ = eng::RenderSystem::get().openContext(options, &why);
    if (!context_) {
        eng::log("Offscreen rendering is not available: " + why);
        return false;
    }
    if (!eng::RenderSystem::get().attach(context_.get(), false)) {
        // Dropping the context keeps active() false and lets a later start() try again.
        context_.reset();
        return false;
    }
    eng::log("Rendering offscreen on " + context_->description());
    return true;
}

bool OffscreenPresentation::finish() {
    if (finished_) return true;
    // Set before the work, so the destructor does not repeat it after an explicit call.
    finished_ = true;
    // A script's "screenshot" just before "quit" asks for a frame the run no longer draws.
    if (auto* rs = eng::RenderSystem::find(); rs && rs->rendering() && rs->screenshotPending()) rs->drawFrame();
    const std::string& path = ctx_.opts.screenshot;
    if (path.empty()) return true;
    auto* rs = eng::RenderSystem::find();
    if (!rs || !rs->rendering()) {
        // Headless without --render: draw one frame offscreen so the request is still met.
        if (!start(ctx_.opts.width, ctx_.opts.height)) return false;
        rs = eng::RenderSystem::find();
        rs->drawFrame();
    } else if (rs->framesRendered() == 0) {
        // The run ended before its first frame, so there is no picture to save yet.
        rs->drawFrame();
    }
    if (!rs->saveLastFrame(path)) return false;
    eng::log("Screenshot written to " + path);
    return true;
}

} // namespace app
