#pragma once
// The engine system that draws the active scene: every enabled camera in depth order over the
// enabled mesh renderers, then the UI overlay, into the attached GL context. Without a context
// (headless) it keeps its registries and settings but draws nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/alongside.h"
#include "engine/core/engine.h"
#include "engine/render/gl_context.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;

class RenderSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Render;
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem& get() { return Engine::current().system<RenderSystem>(); }
    static RenderSystem* find() { return Engine::exists() ? Engine::current().findSystem<RenderSystem>() : nullptr; }

    /// Creates a GL context (GlContext::create) while another thread runs `before` (the first
    /// scene's build, which needs no GL) and then prepares the first frame: opening a window on
    /// software GL is mostly the driver loading, on one core. The frame is laid out for the size
    /// asked. What `before` throws is thrown here once the context is made.
    std::unique_ptr<GlContext> openContext(const GlContextOptions& options, std::string* error,
                                           const std::function<void()>& before = {});
    /// The CPU side of the next frame done ahead, without GL: the UI laid out into a list thrown
    /// away (its glyphs rasterised) and the textures it and the scene draw made ready to upload
    /// (decoded, mipmaps filtered). Safe on another thread while no other engine code runs.
    void prepareFrame();

    /// Starts drawing into `context` (kept by the caller, alive until detach). False when the
    /// renderer cannot start there (the reason is logged).
    bool attach(GlContext* context, bool presentToWindow);
    void detach();
    bool rendering() const { return context_ != nullptr; }
    /// Samples per pixel for a context: 4 on a GPU, 1 on software GL; TANKLINE_MSAA overrides.
    static int defaultMultisample(const GlContext& context);
    GlContext* context() const { return context_; }
    Renderer* renderer() const { return renderer_.get(); }

    /// Called while a frame is drawn, after the cameras: the UI adds its quads here.
    using Overlay = std::function<void(UiDrawList&)>;
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    /// Extra drawing after each camera's scene, given that camera's view (particles).
    using ScenePass = std::function<void(const RenderView&)>;
    void addScenePass(ScenePass pass) { scenePasses_.push_back(std::move(pass)); }

    /// Writes the next rendered frame to `path` (PNG). False when nothing renders.
    bool requestScreenshot(const std::string& path);
    /// A screenshot was asked for and the frame that meets it has not been drawn yet.
    bool screenshotPending() const { return !pendingShots_.empty(); }
    /// Writes the last rendered frame now; false (and a log line) when there is none.
    bool saveLastFrame(const std::string& path);
    Bitmap lastFrame();
    uint64_t framesRendered() const { return framesRendered_; }
    const RenderStats& stats() const;

    // Registries, kept by the components' enable and disable hooks.
    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    /// Enabled cameras in drawing order (depth, then enable order); valid until the next call.
    const std::vector<Camera*>& cameras() const;
    /// RenderSettings' sun when set and enabled, else the brightest enabled directional light.
    Light* sun() const;

    /// Draws one frame now (render() calls this; tests and benchmarks may too).
    void drawFrame();

    void render() override;
    void sceneUnloading(Scene&) override;
    void dumpState(nlohmann::json& out) override;

private:
    GlContext* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Overlay overlay_;
    std::vector<ScenePass> scenePasses_;
    std::vector<Camera*> cameras_;
    mutable std::vector<Camera*> ordered_; // cameras(), rebuilt in place
    std::vector<Camera*> drawOrder_;       // the cameras of the frame being drawn
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<std::string> pendingShots_;
    std::vector<DrawItem> items_;
    UiDrawList ui_;
    uint64_t framesRendered_ = 0;
    bool present_ = true;
    bool firstFrame_ = false; // the next frame is the first since attach
    UiDrawList preparedUi_;   // the first frame's UI as prepareFrame laid it out
    // The first frame's UI shader code, built on another core while this one draws the scene.
    std::unique_ptr<SharedGlContext> helperContext_;
    BackgroundJob uiVariantsJob_;
    bool shownFromBackBuffer_ = false; // the last frame was swapped out of the back buffer it was drawn in

    void draw(bool show);
    void endUiVariants(); // waits for the UI's code and lets its context go
};

} // namespace eng
