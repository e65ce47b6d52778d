#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include "engine/render/gl.h"
#include <nlohmann/json.hpp>

#include "engine/core/alongside.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"

namespace eng {
namespace {
RenderSettings g_settings;

template <class T>
void addUnique(std::vector<T*>& v, T* p) {
    // Adding twice leaves one entry, so nothing is drawn twice, and the order of first arrival is
    // kept.
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
} // namespace

RenderSettings& renderSettings() {
    // Creating the system here makes sure the settings go back to the defaults with the next scene.
    if (Engine::exists()) Engine::current().system<RenderSystem>();
    return g_settings;
}
void resetRenderSettings() { g_settings = RenderSettings{}; }

int RenderSystem::defaultMultisample(const GlContext& context) {
    // The variable wins over detection. atoi() gives 0 for text that is no number, which the clamp
    // turns into 1; an empty value is ignored.
    if (const char* env = std::getenv("TANKLINE_MSAA"); env && *env) return std::clamp(std::atoi(env), 1, 16);
    // Multisampling is close to free on a GPU but halves the frame rate of software GL.
    const std::string d = context.description();
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
        if (d.find(soft) != std::string::npos) return 1;
    return 4;
}

RenderSystem::RenderSystem() { renderers_.reserve(1024); } // a renderer switched on mid-level allocates nothing
RenderSystem::~RenderSystem() { detach(); }

std::unique_ptr<GlContext> RenderSystem::openContext(const GlContextOptions& options, std::string* error,
                                                     const std::function<void()>& before) {
    const glm::ivec2 size{Screen::width(), Screen::height()};
    Screen::setSize(options.width, options.height);
    std::string failed;
    std::unique_ptr<GlContext> context;
    runAlongside(
        [&] {
            if (before) before();
            try {
                prepareFrame();
            } catch (const std::exception& e) {
                failed = e.what(); // the frame itself does the work again, and meets the fault there
            }
        },
        [&] { context = GlContext::create(options, error); });
    if (!failed.empty()) log("render: preparing the first frame failed (" + failed + ")");
    if (!context) Screen::setSize(size.x, size.y);
    return context;
}

void RenderSystem::prepareFrame() {
    preparedUi_.clear();
    if (overlay_) overlay_(preparedUi_);
    for (const auto& command : preparedUi_.commands())
        if (command.texture) command.texture->prepareUpload();
    for (MeshRenderer* r : renderers_)
        if (r->material && r->material->mainTexture) r->material->mainTexture->prepareUpload();
}

bool RenderSystem::attach(GlContext* context, bool presentToWindow) {
    detach();
    if (!context) return false;
    context->makeCurrent();
    auto r = std::make_unique<Renderer>();
    std::string why;
    if (!r->init(&why)) {
        log("render: cannot start the renderer: " + why);
        return false;
    }
    r->setPresent(presentToWindow && !context->offscreen());
    r->setMultisample(defaultMultisample(*context));
    context_ = context;
    renderer_ = std::move(r);
    present_ = presentToWindow;
    firstFrame_ = true;
    shownFromBackBuffer_ = false;
    glm::ivec2 s = context->drawableSize();
    Screen::setSize(s.x, s.y);
    return true;
}

void RenderSystem::endUiVariants() {
    uiVariantsJob_.join();
    helperContext_.reset();
}

void RenderSystem::detach() {
    endUiVariants();
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_ = nullptr;
}

bool RenderSystem::requestScreenshot(const std::string& path) {
    if (!rendering()) return false;
    // Queued, not taken: the next drawFrame() writes the file, so a true result says nothing of
    // the write itself.
    pendingShots_.push_back(path);
    return true;
}

bool RenderSystem::saveLastFrame(const std::string& path) {
    Bitmap img = lastFrame();
    if (img.empty()) {
        log("screenshot: no frame has been rendered, nothing written to " + path);
        return false;
    }
    return img.writePng(path);
}

Bitmap RenderSystem::lastFrame() {
    if (!renderer_) return {};
    context_->makeCurrent();
    // A frame drawn straight into the window left its back buffer when it was shown: draw it again.
    if (shownFromBackBuffer_) draw(false);
    return renderer_->capture();
}

const RenderStats& RenderSystem::stats() const {
    static const RenderStats none;
    return renderer_ ? renderer_->stats() : none;
}

void RenderSystem::add(Camera* c) { addUnique(cameras_, c); }
void RenderSystem::remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::add(Light* l) { addUnique(lights_, l); }
void RenderSystem::remove(Light* l) { std::erase(lights_, l); }
void RenderSystem::add(MeshRenderer* r) { addUnique(renderers_, r); }
void RenderSystem::remove(MeshRenderer* r) { std::erase(renderers_, r); }

const std::vector<Camera*>& RenderSystem::cameras() const {
    // In place and by insertion (stable, and there are only a few): frames ask for this often
    // and must not allocate.
    ordered_.assign(cameras_.begin(), cameras_.end());
    // The strict comparison keeps equal depths in order of registration: depths 1, 0, 1 become 0,
    // 1, 1 without swapping the two ones. The returned list is overwritten by the next call.
    for (size_t i = 1; i < ordered_.size(); ++i)
        for (size_t j = i; j > 0 && ordered_[j]->depth < ordered_[j - 1]->depth; --j)
            std::swap(ordered_[j], ordered_[j - 1]);
    return ordered_;
}

Light* RenderSystem::sun() const {
    // A chosen sun that is switched off falls through to the search. On equal intensity the light
    // registered earlier stays.
    if (Light* s = g_settings.sun.get())
        if (s->isActiveAndEnabled()) return s;
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

void RenderSystem::drawFrame() { draw(true); }

void RenderSystem::draw(bool show) {
    if (!renderer_) return;
    context_->makeCurrent();
    glm::ivec2 size = context_->drawableSize();
    Screen::setSize(size.x, size.y);
    renderer_->beginFrame(size);
    if (firstFrame_ && renderer_->compiledItsShaders() && !renderers_.empty() && !preparedUi_.commands().empty() &&
        threadsAvailable() && !context_->offscreen()) {
        // A first launch: software GL builds the code for each kind of draw as it is first drawn,
        // one after another on this thread. This one builds the scene's; the UI's draws are known
        // ahead, so another core builds theirs meanwhile, and this one finds them in the driver's
        // cache when it gets there.
        helperContext_ = context_->share();
        if (helperContext_)
            uiVariantsJob_.start([v = renderer_->uiVariants(preparedUi_), c = helperContext_.get()] {
                if (!c->makeCurrent()) return;
                Renderer::buildUiVariants(v);
                c->release();
            });
        preparedUi_.clear();
    }

    const RenderSettings& rs = g_settings;
    RenderLighting light;
    if (rs.ambientMode == AmbientMode::Flat) {
        light.ambientSky = light.ambientEquator = light.ambientGround = rs.ambientLight;
    } else {
        light.ambientSky = rs.ambientSkyColor;
        light.ambientEquator = rs.ambientEquatorColor;
        light.ambientGround = rs.ambientGroundColor;
    }
    light.ambientIntensity = rs.ambientIntensity;
    if (Light* s = sun()) {
        light.sunDirection = s->transform().forward();
        light.sunColor = s->color;
        light.sunIntensity = s->intensity;
    } else {
        light.sunIntensity = 0;
    }
    light.fog = rs.fog;
    light.fogMode = rs.fogMode;
    light.fogColor = rs.fogColor;
    light.fogDensity = rs.fogDensity;
    light.fogStart = rs.fogStartDistance;
    light.fogEnd = rs.fogEndDistance;

    drawOrder_ = cameras(); // a copy: what a frame's drawing calls may not reorder
    for (Camera* cam : drawOrder_) {
        RenderView view;
        view.view = cam->viewMatrix();
        view.projection = cam->projectionMatrix();
        view.eye = cam->transform().position();
        view.viewport = cam->pixelRect();
        view.clear = cam->clearFlags;
        view.background = cam->backgroundColor;
        view.sky = rs.skybox.get();
        items_.clear();
        for (MeshRenderer* r : renderers_) {
            if (!r->mesh || !r->material) continue;
            if (!(cam->cullingMask & (1u << (r->object()->layer & 31)))) continue;
            items_.push_back({r->mesh.get(), r->material.get(), r->transform().localToWorld(), r->farMesh.get(),
                              r->parts.data(), r->parts.size()});
        }
        renderer_->drawScene(view, light, items_);
        for (const auto& pass : scenePasses_) pass(view);
    }
    if (drawOrder_.empty()) {
        // Nothing looks at the scene: a plain backdrop so the UI still reads.
        RenderView view;
        view.clear = CameraClear::SolidColor;
        view.background = Color::rgb8(24, 26, 30);
        items_.clear();
        renderer_->drawScene(view, light, items_);
    }
    if (std::exchange(firstFrame_, false)) {
        // The first frame builds the driver's shaders as it draws. Handing the scene to the
        // rasteriser now lets software GL fill it while the UI is laid out and its shaders built.
        glFlush();
    }
    ui_.clear();
    if (overlay_) {
        const uint64_t glyphs = glyphTextureGeneration();
        overlay_(ui_);
        // A text's first use of a glyph can make the glyph texture grow or start over, which
        // moves every glyph the texts before it were given: they are laid out again, once.
        if (glyphTextureGeneration() != glyphs) {
            ui_.clear();
            overlay_(ui_);
        }
    }
    // Its UI's code built (most often long done): the two threads never draw with one program at once.
    if (helperContext_) endUiVariants();
    renderer_->drawUi(ui_);
    renderer_->endFrame();
    ++framesRendered_;
    if (!pendingShots_.empty()) {
        Bitmap img = renderer_->capture();
        for (const auto& p : pendingShots_)
            if (img.writePng(p)) log("Screenshot written to " + p);
        pendingShots_.clear();
    }
    shownFromBackBuffer_ = false;
    if (show && present_ && !context_->offscreen()) {
        context_->swap();
        shownFromBackBuffer_ = renderer_->drawsIntoWindow();
    }
}

void RenderSystem::render() { drawFrame(); }

void RenderSystem::sceneUnloading(Scene&) { resetRenderSettings(); }

void RenderSystem::dumpState(nlohmann::json& out) {
    auto& r = out["render"];
    r["rendering"] = rendering();
    r["cameras"] = cameras_.size();
    r["renderers"] = renderers_.size();
    if (rendering()) {
        r["framesRendered"] = framesRendered_;
        r["drawCalls"] = stats().drawCalls;
    }
}

} // namespace eng
