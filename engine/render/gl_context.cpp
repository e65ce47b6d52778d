/*
 * Creates SDL windows with a GL context and keeps two globals the renderer relies on: the context
 * in use and a count of contexts made. Creation runs in a fixed order of video subsystem,
 * attributes, window, context, and on failure the destructor of the half-built object undoes the
 * steps already taken. A shared context borrows the window of the one it came from and leaves both
 * globals alone.
 */
#include "engine/render/gl_context.h"

#include <SDL2/SDL.h>
#include "engine/render/gl.h"

#include "engine/core/log.h"

namespace eng {
namespace {
// Not owning: create() and makeCurrent() point it at a context, and that context's destructor
// clears it.
GlContext* g_current = nullptr;
// Starts at 0 and becomes 1 with the first context, so an object that remembers generation 0 never
// matches a live one.
uint32_t g_generation = 0;
} // namespace

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlContext> {
        if (error) *error = why;
        return nullptr;
    };
    std::unique_ptr<GlContext> ctx(new GlContext());
    // When video already runs, its driver is kept and the offscreen option changes nothing.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
        // The hint would otherwise stick and turn a later real window offscreen too.
        if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (rc != 0) return fail(std::string("SDL video: ") + SDL_GetError());
        // Set only after a successful init, so the destructor quits the subsystem exactly when
        // this object started it.
        ctx->ownsVideo_ = true;
    }
    // Ask SDL which driver really runs; the option alone does not tell, since video may have been
    // started earlier.
    const char* driver = SDL_GetCurrentVideoDriver();
    ctx->offscreen_ = driver && std::string(driver) == "offscreen";

    // Attributes are global to SDL and are read when the window and context are made, so leftovers
    // are cleared and the new values set before either exists.
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL2 is OpenGL ES 3.0; the canvas keeps no alpha, so the page never shows through.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!options.visible || ctx->offscreen_) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullScreen && !ctx->offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = options.position ? options.position->x : int(SDL_WINDOWPOS_CENTERED);
    const int y = options.position ? options.position->y : int(SDL_WINDOWPOS_CENTERED);
    ctx->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!ctx->window_) return fail(std::string("SDL window: ") + SDL_GetError());
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
#ifdef __EMSCRIPTEN__
    if (!ctx->context_) return fail(std::string("WebGL2 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
#else
    if (!ctx->context_) return fail(std::string("GL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
    // epoxy reports major * 10 + minor, so 33 means 3.3. It asks the current context, hence the
    // check after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
#endif
    // Counted only once nothing can fail any more, so a failed attempt does not make existing GPU
    // objects look stale.
    ++g_generation;
    g_current = ctx.get();
    ctx->setVsync(options.vsync && !ctx->offscreen_);
    return ctx;
}

bool GlContext::offscreenAvailable() {
    // -1 means not tried yet; 0 and 1 are the cached answers.
    static int answer = -1;
    if (answer < 0) {
        if (SDL_WasInit(SDL_INIT_VIDEO) && g_current) {
            answer = 1;
        } else {
            std::string why;
            GlContext* previous = g_current;
            auto ctx = create({.width = 64, .height = 64, .title = "probe", .offscreen = true, .visible = false},
                              &why);
            answer = ctx ? 1 : 0;
            if (!ctx) log("render: no offscreen GL context (" + why + ")");
            // The probe goes first, because its destructor clears g_current; only then is the
            // earlier context made current again.
            ctx.reset();
            if (previous) previous->makeCurrent();
        }
    }
    return answer == 1;
}

// Undoes create() in reverse: context, window, then video. Each step is guarded because a failed
// create() also ends here with some fields unset.
GlContext::~GlContext() {
    if (g_current == this) g_current = nullptr;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

// Turning vsync off returns whether the driver accepted interval 0. Turning it on tries -1
// (adaptive), then 1, and returns false offscreen without asking the driver.
bool GlContext::setVsync(bool on) {
    if (!on) {
        vsync_ = false;
        return SDL_GL_SetSwapInterval(0) == 0;
    }
    // Adaptive vsync first: a late frame tears a little instead of waiting a whole refresh.
    vsync_ = !offscreen_ && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    return vsync_;
}

std::unique_ptr<SharedGlContext> GlContext::share() {
    std::unique_ptr<SharedGlContext> shared(new SharedGlContext());
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    // SDL shares with whichever context is current, so this one has to be current before the new
    // one is created.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    shared->context_ = SDL_GL_CreateContext(window_);
    // Cleared at once, or later contexts would share objects too. Creating a context also makes it
    // current, so the next line switches back.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (!shared->context_) return nullptr;
    shared->window_ = window_;
    return shared;
}

// Deletes the context only; the window belongs to the GlContext, which must outlive this object.
SharedGlContext::~SharedGlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool SharedGlContext::makeCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }
void SharedGlContext::release() { SDL_GL_MakeCurrent(window_, nullptr); }

std::string GlContext::videoDriver() {
    const char* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

void GlContext::makeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    g_current = this;
}

// Needs a current context; a string the driver does not give shows as "?".
std::string GlContext::description() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

GlContext* GlContext::current() { return g_current; }
uint32_t GlContext::generation() { return g_generation; }

} // namespace eng
