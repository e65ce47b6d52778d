#pragma once
// The OpenGL 3.3 backend. A frame is: beginFrame, any number of drawScene (one per camera) and
// drawUi calls, endFrame. The frame is drawn into an offscreen framebuffer (multisampled when
// asked) that is then shown in the window, or, single-sampled into a window with a depth buffer,
// straight into the window's back buffer; the last finished frame stays readable for capture
// (from the back buffer only until it is swapped).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/ui_draw_list.h"

namespace eng {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::ivec4 viewport{0, 0, 0, 0}; ///< x, y (from bottom-left), width, height in pixels; 0 size = whole frame
    CameraClear clear = CameraClear::Skybox;
    Color background = Color::rgb8(49, 77, 121);
    const Material* sky = nullptr;   ///< Skybox clear without a sky material falls back to `background`
};

struct RenderLighting {
    Color ambientSky = Color::rgb8(170, 200, 230);
    Color ambientEquator = Color::rgb8(150, 160, 170);
    Color ambientGround = Color::rgb8(95, 90, 85);
    float ambientIntensity = 1.0f;
    glm::vec3 sunDirection{0.3f, -0.8f, 0.5f}; ///< the direction the light travels, world space
    Color sunColor = Color::rgb8(255, 244, 214);
    float sunIntensity = 0.0f;                 ///< 0 = no sun
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color::rgb8(200, 220, 235);
    float fogDensity = 0.01f;
    float fogStart = 50.0f;
    float fogEnd = 300.0f;
};

struct DrawItem {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    glm::mat4 model{1.0f};
    /// Drawn instead of `mesh` once the whole item lies past the end of linear fog, where it is
    /// one fog-coloured outline; an empty mesh draws nothing there. Null: `mesh` at any distance.
    Mesh* farMesh = nullptr;
    /// The items merged into this one, which draws of them only the spans of its near and far
    /// meshes that draw as its parts in view would alone (the same mesh chosen, fogged alike).
    const struct MergedPart* parts = nullptr;
    size_t partCount = 0;
    /// The triangles of `mesh` drawn: `count` from `first`; 0 draws them all.
    uint32_t first = 0, count = 0;
    /// Fogged at the vertices (1) or the pixels (0) as decided already; -1 leaves it to its reach.
    int8_t vertexFog = -1;
};

/// One of a merged item's parts: the item it was alone, and its triangles in the merged meshes.
struct MergedPart {
    DrawItem alone;
    uint32_t nearFirst = 0, nearCount = 0, farFirst = 0, farCount = 0;
};

struct RenderStats {
    int objects = 0;   ///< items submitted
    int culled = 0;    ///< items outside the view
    int drawCalls = 0; ///< GL draw calls, scene and UI
    long triangles = 0;
};

/// What software GL builds its code for as a UI list is drawn: each draw's program, blending and
/// sampled texture (size, levels, sampling), and the target drawn into.
struct UiVariants {
    struct Draw {
        bool textured = false, blend = false;
        int width = 0, height = 0, levels = 0;
        TextureFilter filter = TextureFilter::Linear;
        TextureWrap wrap = TextureWrap::Repeat;
        bool operator==(const Draw&) const = default;
    };
    std::vector<Draw> draws;
    unsigned program = 0, solidProgram = 0;
    bool intoWindow = false;
    unsigned frameColor = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the shaders; needs a current GL context. False (with `error`) when that fails.
    bool init(std::string* error = nullptr);
    bool ready() const;
    /// Whether init compiled its shaders rather than loading them kept from a run before.
    bool compiledItsShaders() const;

    /// Samples per pixel of the scene framebuffer (1 = off); takes effect at the next beginFrame.
    void setMultisample(int samples);
    /// Whether the frame is shown in the window current now (off for headless rendering).
    void setPresent(bool present);
    /// Whether the frame is drawn straight into the window's back buffer (known from beginFrame on).
    bool drawsIntoWindow() const;

    void beginFrame(glm::ivec2 size);
    /// Draws the items seen by one camera. `items` is reordered (grouped by material and mesh).
    void drawScene(const RenderView& view, const RenderLighting& lighting, std::vector<DrawItem>& items);
    void drawUi(const UiDrawList& list);
    /// The draws `list` makes, as this frame would make them (after beginFrame).
    UiVariants uiVariants(const UiDrawList& list) const;
    /// Has software GL build its code for `v` on the calling thread, where a context sharing the
    /// renderer's is current, drawing no pixel: the renderer's own draws then find it built in the
    /// driver's cache. Its first frame compiles its scene meanwhile, on the other core.
    static void buildUiVariants(const UiVariants& v);
    void endFrame();

    /// Pixels of the last finished frame (opaque, top row first); empty before the first frame.
    Bitmap capture();
    glm::ivec2 frameSize() const;
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Left-handed perspective projection (camera looks along +z), depth -1..1.
glm::mat4 perspectiveProjection(float verticalFovDegrees, float aspect, float nearClip, float farClip);

} // namespace eng
