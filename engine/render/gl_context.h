#pragma once
// An SDL window with an OpenGL 3.3 core context. The same class serves the visible window and
// headless rendering: with SDL's "offscreen" video driver the window is an EGL pbuffer on Mesa,
// so frames can be rendered and captured on a machine without a display.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace eng {

struct GlContextOptions {
    int width = 1280;
    int height = 720;
    std::string title = "window";
    /// Use SDL's offscreen video driver (no display needed) when video is not already running.
    bool offscreen = false;
    bool resizable = true;
    bool visible = true;
    bool vsync = true;
    /// The window's top-left corner in desktop coordinates; centred when unset.
    std::optional<glm::ivec2> position = std::nullopt;
    /// Open filling the display (the desktop's resolution, not a mode change).
    bool fullScreen = false;
    /// A depth buffer in the window itself, so that the renderer can draw a single-sampled frame
    /// straight into it (software GL) instead of copying it there.
    bool depthBuffer = true;
};

class SharedGlContext;

class GlContext {
public:
    /// Nullptr when no context can be made; `error` (if given) then says why.
    static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string* error = nullptr);
    /// Whether an offscreen GL 3.3 context can be created here (tried once, the answer is cached).
    static bool offscreenAvailable();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    /// Size of the drawable in pixels.
    glm::ivec2 drawableSize() const;
    void swap();
    /// Returns false when the driver refuses the swap interval.
    bool setVsync(bool on);
    void makeCurrent();
    bool offscreen() const { return offscreen_; }
    /// Whether swaps wait for the display (false offscreen or when the driver refused).
    bool vsync() const { return vsync_; }
    /// A second context on this one's window sharing its objects (programs, textures, buffers),
    /// for another thread to draw with; null when the driver gives none. Made on this thread,
    /// where this context stays current.
    std::unique_ptr<SharedGlContext> share();
    /// SDL's video driver name ("x11", "wayland", "offscreen" ...).
    static std::string videoDriver();
    /// GL_RENDERER and GL_VERSION, for logs.
    std::string description() const;

    /// The context current on this thread (the engine renders from the main thread only), or nullptr.
    static GlContext* current();
    /// Bumped whenever a context is created. GPU objects remember the generation they were made in,
    /// so objects that outlive their context are re-created instead of using dead names.
    static uint32_t generation();

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool ownsVideo_ = false;
    bool vsync_ = false;
};

class SharedGlContext {
public:
    ~SharedGlContext();
    SharedGlContext(const SharedGlContext&) = delete;
    SharedGlContext& operator=(const SharedGlContext&) = delete;
    /// Makes it current on the calling thread, which calls release() before it ends.
    bool makeCurrent();
    void release();

private:
    friend class GlContext;
    SharedGlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

} // namespace eng
