#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/gl.h"
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_gl.h"

namespace eng {
namespace {

// Software GL pays for every instruction of every pixel, so the mesh program does its lighting
// per vertex (the meshes are faceted, so a face gets the same colour either way) and leaves the
// pixel a multiply and the texture. Fog too is worked out at the vertices (VERTEX_FOG) wherever
// that gives the pixels' own fog to within a colour step; long triangles across the fog's ramp
// get it per pixel. Compiled once per variant (LIT, TEXTURED, FOG_MODE, VERTEX_FOG, TWO_SIDED
// defined in front); the pixel half sees only what it uses, so variants that shade their pixels
// alike share one.
const char* kFogFactor = R"(
uniform vec3 uFogParams; // density, start, end
float fogFactor(float dist) {
#if FOG_MODE == 1
    return clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    return exp(-uFogParams.x * dist);
#else
    float k = uFogParams.x * dist;
    return exp(-k * k);
#endif
}
)";

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// The draw's instances, bound per draw at its first: one buffer range call a draw, where per-instance
// attributes took twelve pointer calls (each one dear in a browser's WebGL).
layout(std140) uniform Instances {
    mat4 uModels[INSTANCES_PER_DRAW];
};
uniform mat4 uViewProj;
uniform vec4 uTexTransform;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uEye;
out vec4 vColor;
#if TEXTURED
out vec2 vUv;
#endif
#if FOG_MODE != 0
uniform vec3 uFogColor;
#if !VERTEX_FOG
out vec3 vFromEye;
#elif TEXTURED
out float vFog;
#endif
#endif
void main() {
    mat4 model = uModels[gl_InstanceID];
    vec4 w = model * vec4(aPos, 1.0);
    vec4 base = uColor * aColor;
    vec3 rgb = base.rgb;
#if LIT
    // The cofactor matrix is the inverse transpose times the determinant: no inverse per vertex,
    // and the determinant's sign keeps a mirrored object's normals pointing out.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(cof * aNormal) * (dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0);
#if TWO_SIDED
    if (dot(n, uEye - w.xyz) < 0.0) n = -n;
#endif
    vec3 amb = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
    float diffuse = max(dot(n, -uSunDir), 0.0);
    rgb *= amb + uSunColor * diffuse;
    // A soft shoulder instead of a hard clip, so sunlit light colours keep their facets.
    vec3 over = max(rgb - 0.8, 0.0);
    rgb = min(rgb, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
#endif
#if TEXTURED
    vUv = aUv * uTexTransform.xy + uTexTransform.zw;
    vUv.y = 1.0 - vUv.y;
#else
    rgb += uEmission;
#endif
#if FOG_MODE != 0 && !VERTEX_FOG
    vFromEye = w.xyz - uEye;
#elif FOG_MODE != 0 && TEXTURED
    vFog = fogFactor(length(w.xyz - uEye));
#elif FOG_MODE != 0
    rgb = mix(uFogColor, rgb, fogFactor(length(w.xyz - uEye)));
#endif
    vColor = vec4(rgb, base.a);
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFs = R"(
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
uniform vec3 uEmission;
#endif
#if FOG_MODE != 0
in vec3 vFromEye;
#elif VERTEX_FOG
in float vFog;
#endif
#if FOG_MODE != 0 || VERTEX_FOG
uniform vec3 uFogColor;
#endif
out vec4 oColor;
void main() {
    vec4 c = vColor;
#if TEXTURED
    c *= texture(uTex, vUv);
    c.rgb += uEmission;
#endif
#if FOG_MODE != 0
    c.rgb = mix(uFogColor, c.rgb, fogFactor(length(vFromEye)));
#elif VERTEX_FOG
    c.rgb = mix(uFogColor, c.rgb, vFog);
#endif
    oColor = c;
}
)";

// The sky is a dome of points at infinity whose vertices carry the gradient, and the sun one quad
// around its direction: of the sky's pixels only the sun's pay for more than a colour.
const char* kSkyVs = R"(
layout(location = 0) in vec2 aRing; // x: -1..1 along the gradient, 0 at the horizon; y: azimuth
uniform mat4 uViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec3 vColor;
void main() {
    // Rings sit at equal steps of the gradient, so the colour runs linearly between them.
    float t = abs(aRing.x);
    float h = aRing.x >= 0.0 ? pow(t, 1.0 / uExponent) : -pow(t, 2.0 / uExponent);
    vColor = aRing.x >= 0.0 ? mix(uHorizon, uTop, t) : mix(uHorizon, uBottom, t);
    float r = sqrt(max(1.0 - h * h, 0.0));
    gl_Position = uViewProj * vec4(r * cos(aRing.y), h, r * sin(aRing.y), 0.0);
    gl_Position.z = gl_Position.w; // on the far plane, behind everything drawn
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

const char* kSunVs = R"(
uniform mat4 uViewProj;
uniform vec3 uToSun;
uniform vec3 uRight; // both scaled to the quad's half size
uniform vec3 uUp;
out vec3 vDir;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0);
    vDir = uToSun + c.x * uRight + c.y * uUp;
    gl_Position = uViewProj * vec4(vDir, 0.0);
    gl_Position.z = gl_Position.w;
}
)";

const char* kSunFs = R"(
in vec3 vDir;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunSize;
out vec4 oColor;
void main() {
    // The chord between the two directions, bent back to their angle (within 0.1 % in the glow).
    float chord = length(normalize(vDir) - uToSun);
    float a = chord * (1.0 + chord * chord / 24.0);
    float disc = 1.0 - smoothstep(uSunSize * 0.85, uSunSize, a);
    float glow = exp(-a * a / (uSunSize * uSunSize * 30.0)) * 0.35;
    oColor = vec4(uSunColor, clamp(disc + glow, 0.0, 1.0));
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Quads whose texels are all opaque white (plain panels): the same colour without the lookup.
const char* kUiSolidFs = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

struct MeshProgram {
    GLuint id = 0;
    bool drawn = false; // by this renderer, at least once
    uint64_t viewStamp = 0; // the view whose uniforms it holds
    GLint viewProj, texTransform, color, tex, emission, ambSky, ambEquator, ambGround, sunDir, sunColor, eye,
        fogColor, fogParams;
    void locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        texTransform = glGetUniformLocation(id, "uTexTransform");
        color = glGetUniformLocation(id, "uColor");
        tex = glGetUniformLocation(id, "uTex");
        emission = glGetUniformLocation(id, "uEmission");
        ambSky = glGetUniformLocation(id, "uAmbSky");
        ambEquator = glGetUniformLocation(id, "uAmbEquator");
        ambGround = glGetUniformLocation(id, "uAmbGround");
        sunDir = glGetUniformLocation(id, "uSunDir");
        sunColor = glGetUniformLocation(id, "uSunColor");
        eye = glGetUniformLocation(id, "uEye");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fogParams = glGetUniformLocation(id, "uFogParams");
        const GLuint block = glGetUniformBlockIndex(id, "Instances");
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(id, block, 0);
    }
};

struct SkyProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj, top, horizon, bottom, exponent;
    void locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        top = glGetUniformLocation(id, "uTop");
        horizon = glGetUniformLocation(id, "uHorizon");
        bottom = glGetUniformLocation(id, "uBottom");
        exponent = glGetUniformLocation(id, "uExponent");
    }
};

struct SunProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj, toSun, right, up, sunColor, sunSize;
    void locate() {
        viewProj = glGetUniformLocation(id, "uViewProj");
        toSun = glGetUniformLocation(id, "uToSun");
        right = glGetUniformLocation(id, "uRight");
        up = glGetUniformLocation(id, "uUp");
        sunColor = glGetUniformLocation(id, "uSunColor");
        sunSize = glGetUniformLocation(id, "uSunSize");
    }
};

// Rings of the sky dome: enough that the linear run between two is invisible in the gradient.
constexpr int kSkyRingsUp = 24, kSkyRingsDown = 12, kSkySegments = 48;

void uniformColor3(GLint loc, Color c, float k = 1.0f) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

// The sky's and the sun's programs, built when a view first draws them: a scene without a sky
// compiles neither. One that does not build is tried once and its pass left out.
template <class Program>
bool built(Program& p, const char* name, const char* vs, const char* fs) {
    if (!p.id && !p.failed) {
        p.id = gl::buildProgram(name, vs, fs);
        p.failed = !p.id;
        if (p.id) p.locate();
    }
    return p.id != 0;
}

// The UI's vertices as the bound vertex array reads them from the bound buffer.
void uiVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(16));
}

// The UI pass's fixed state; blending is switched per draw.
void uiPassState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// The UI pass's program and blending, switched draw by draw only where they change; its shader
// code is built beside the frame by the same switches.
struct UiSwitches {
    GLuint program, solidProgram;
    bool solid = false, blend = false;
    void to(bool textured, bool blended) {
        if (!textured != solid) {
            solid = !textured;
            glUseProgram(solid ? solidProgram : program);
        }
        if (blended != blend) {
            blend = blended;
            if (blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
    }
};

// Planes of the view frustum (Gribb-Hartmann), normalised, for sphere tests.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sphereVisible(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

struct Sphere {
    glm::vec3 centre;
    float radius;
    float scale; // the model's largest stretch
};

// An item's bounds as a world-space sphere.
Sphere boundingSphere(const DrawItem& it) {
    const Bounds& b = it.mesh->bounds();
    const float scale = std::max({glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])),
                                  glm::length(glm::vec3(it.model[2]))});
    return {glm::vec3(it.model * glm::vec4(b.center(), 1.0f)), glm::length(b.size()) * 0.5f * scale, scale};
}

// How far items' bounds reach from the eye, and their longest triangle side in the world: what
// the drawing order and the fog need to know of them.
struct Reach {
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    float edge = 0.0f;
    void add(const DrawItem& it, glm::vec3 eye) {
        const Sphere sphere = boundingSphere(it);
        const float centre = glm::length(sphere.centre - eye);
        nearest = std::min(nearest, std::max(centre - sphere.radius, 0.0f));
        farthest = std::max(farthest, centre + sphere.radius);
        edge = std::max(edge, it.mesh->longestEdge() * sphere.scale);
    }
};

// Whether fog worked out at the vertices and run across the triangles matches the pixels' own,
// for triangles no longer than `r.edge` lying `r.nearest` to `r.farthest` from the eye. Run across a
// triangle, the fog is off by at most its length times the fog's steepest slope, over 4 at the
// bend where a linear ramp starts or ends, over 2 where an exponential one passes close by the
// eye. A 64th of full fog, where fog and surface differ by a quarter of white (they seldom differ
// more), is a step of an 8-bit channel. None at all where the triangles lie wholly before a linear
// ramp or past it.
bool fogByVertex(const RenderLighting& light, const Reach& r) {
    switch (light.fogMode) {
    case FogMode::Linear:
        if (r.farthest <= light.fogStart || r.nearest >= light.fogEnd) return true;
        return r.edge / std::max(light.fogEnd - light.fogStart, 1e-4f) <= 4.0f / 64.0f;
    case FogMode::Exponential: return r.edge * light.fogDensity <= 2.0f / 64.0f;
    case FogMode::ExponentialSquared: return r.edge * 0.86f * light.fogDensity <= 2.0f / 64.0f; // slope sqrt(2/e) d
    }
    return false;
}

} // namespace

// Instances a draw takes at most: 16 KB of matrices, the least uniform block every GL offers.
constexpr size_t kInstancesPerDraw = 256;
constexpr GLsizeiptr kInstanceBlockBytes = kInstancesPerDraw * sizeof(glm::mat4);

// Triangles out of view a merged item's span may run across rather than end and start again.
constexpr size_t kUnseenTriangles = 4096 / 3;

// The mesh program's variants: lit or not, textured or not, four fog modes, two-sided lighting,
// fog at the vertices or the pixels.
constexpr int kMeshVariants = 64;
constexpr int kLitVariant = 8; // lit, untextured, fogless
int meshVariant(const Material& m, int fogMode, bool vertexFog) {
    const bool lit = m.shader == ShaderKind::Lit;
    return (vertexFog && fogMode ? 32 : 0) + (lit && m.doubleSided ? 16 : 0) + (lit ? 8 : 0) + (m.mainTexture ? 4 : 0) +
           fogMode;
}

struct Renderer::Impl {
    uint32_t generation = 0;
    MeshProgram mesh[kMeshVariants]; // built on first use
    uint64_t viewStamp = 0;
    bool failedVariant = false;
    bool compiledShaders = false; // by init, not loaded from the program cache
    SkyProgram sky;
    SunProgram sun;
    GLuint skyVao = 0, skyVbo = 0, skyEbo = 0;
    GLsizei skyIndices = 0;
    GLuint uiProgram = 0, uiSolidProgram = 0;
    GLint uiScreen = -1, uiTex = -1, uiSolidScreen = -1;
    GLuint emptyVao = 0, instanceUbo = 0;
    size_t instanceAlign = 1; // where a draw's instances may start in the buffer, in matrices
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    size_t uiEboQuads = 0;
    // Scene framebuffer (multisampled) and the resolved frame kept for capture.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0; // frameColor is a texture, shown by presentFrame()
    // The frame's colour alone, for the UI over a single-sampled frame: software GL draws into a
    // target without depth on a much cheaper path.
    GLuint uiFbo = 0;
    glm::ivec2 fboSize{0};
    int fboSamples = 0;
    int samples = 4;
    bool present = true;
    bool windowHasDepth = false; // the default framebuffer's, so the scene can be drawn there
    bool intoWindow = false;     // this frame is drawn straight into the window's back buffer
    bool inFrame = false;
    bool haveFrame = false;
    glm::ivec2 size{0};
    RenderStats stats;
    std::vector<glm::mat4> instances;
    std::vector<size_t> transparentFirst; // each transparent item's place in `instances`
    std::vector<DrawItem> opaque, transparent; // a view's items, kept across frames
    struct Run {
        size_t begin, end; // in `opaque`
        Reach reach;       // of its items
        bool vertexFog;
        size_t first = 0; // its first instance in `instances`
    };
    std::vector<Run> runs;
    // The previous frame's end. Nothing else ever waits for an offscreen frame, so without it the
    // driver would queue frame after frame (software GL grows by megabytes a frame).
    GLsync frameDone = nullptr;

    void destroyTargets() {
        GLuint fbos[] = {msFbo, frameFbo, uiFbo};
        glDeleteFramebuffers(3, fbos);
        GLuint rbs[] = {msColor, msDepth, frameDepth};
        glDeleteRenderbuffers(3, rbs);
        glDeleteTextures(1, &frameColor);
        msFbo = msColor = msDepth = frameFbo = frameColor = frameDepth = uiFbo = 0;
    }

    void ensureTargets(glm::ivec2 s) {
        int want = std::max(samples, 1);
        GLint maxSamples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        want = std::min(want, int(maxSamples));
        // Software GL draws a single-sampled frame straight into the window: showing a frame drawn
        // elsewhere would cost a full-screen pass of its own, a fifth of a level's frame there.
        const bool direct = present && windowHasDepth && want <= 1;
        if (s == fboSize && want == fboSamples && direct == intoWindow && (frameFbo || direct)) return;
        destroyTargets();
        intoWindow = direct;
        if (direct) {
            fboSize = s;
            fboSamples = 1;
            return;
        }
        glGenFramebuffers(1, &frameFbo);
        // Stored as BGRA on desktop GL, the order software GL keeps its own windows in: only such a
        // target gets its fast path (an unsized format given BGRA pixels picks it; GL_RGBA8 would not).
        glGenTextures(1, &frameColor);
        glBindTexture(GL_TEXTURE_2D, frameColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.x, s.y, 0, gl::kFramePixelFormat, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Sampled only to show it in the window, which keeps no alpha. Reading alpha as one keeps
        // software GL off its fast copy path, which misreads BGRA textures (garbage on screen).
        if (gl::kDesktopGl) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
        if (want > 1) {
            glGenFramebuffers(1, &msFbo);
            glGenRenderbuffers(1, &msColor);
            glGenRenderbuffers(1, &msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, s.x, s.y);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, s.x, s.y);
            glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                log("render: multisampled framebuffer incomplete; drawing without multisampling");
                glDeleteFramebuffers(1, &msFbo);
                GLuint rbs[] = {msColor, msDepth};
                glDeleteRenderbuffers(2, rbs);
                msFbo = msColor = msDepth = 0;
                want = 1;
            }
        }
        if (want <= 1) {
            glGenRenderbuffers(1, &frameDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.x, s.y);
            glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
            glGenFramebuffers(1, &uiFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, uiFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
        }
        fboSize = s;
        fboSamples = want;
    }

    GLuint drawFbo() const { return msFbo ? msFbo : frameFbo; }

    // Binds the UI's vertex array holding `quads` quads of `vertices`, growing the shared index
    // buffer (two triangles a quad) when it holds fewer.
    void bindUiQuads(const UiVertex* vertices, size_t quads) {
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(UiVertex)), vertices, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        if (quads <= uiEboQuads) return;
        const size_t n = std::max(quads, uiEboQuads * 2);
        std::vector<uint32_t> idx(n * 6);
        for (uint32_t q = 0; q < n; ++q) {
            uint32_t v = q * 4, *p = &idx[q * 6];
            p[0] = v, p[1] = v + 1, p[2] = v + 2, p[3] = v, p[4] = v + 2, p[5] = v + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        uiEboQuads = n;
    }
    void presentFrame();

    void buildSkyDome() {
        std::vector<glm::vec2> verts;
        for (int r = -kSkyRingsDown; r <= kSkyRingsUp; ++r) {
            const float t = r < 0 ? float(r) / kSkyRingsDown : float(r) / kSkyRingsUp;
            for (int sgm = 0; sgm <= kSkySegments; ++sgm)
                verts.emplace_back(t, float(sgm) * 6.28318531f / kSkySegments);
        }
        std::vector<uint16_t> idx;
        const int rings = kSkyRingsDown + kSkyRingsUp + 1, row = kSkySegments + 1;
        for (int r = 0; r + 1 < rings; ++r)
            for (int sgm = 0; sgm < kSkySegments; ++sgm) {
                const auto a = uint16_t(r * row + sgm), b = uint16_t(a + 1), c = uint16_t(a + row), e = uint16_t(c + 1);
                idx.insert(idx.end(), {a, c, b, b, c, e});
            }
        glGenVertexArrays(1, &skyVao);
        glGenBuffers(1, &skyVbo);
        glGenBuffers(1, &skyEbo);
        glBindVertexArray(skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(glm::vec2)), verts.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        skyIndices = GLsizei(idx.size());
    }

    MeshProgram& variant(int v) {
        MeshProgram& p = mesh[v];
        if (!p.id) {
            const int fog = v & 3, textured = (v >> 2) & 1, vertexFog = fog ? v >> 5 : 0;
            auto define = [](const char* name, auto value) {
                return std::string("#define ") + name + " " + std::to_string(value) + "\n";
            };
            const std::string vs = define("TWO_SIDED", (v >> 4) & 1) + define("LIT", (v >> 3) & 1) +
                                   define("TEXTURED", textured) + define("FOG_MODE", fog) +
                                   define("VERTEX_FOG", vertexFog) + define("INSTANCES_PER_DRAW", kInstancesPerDraw) +
                                   (fog ? kFogFactor : "") + kMeshVs;
            const int pixelFog = vertexFog ? 0 : fog;
            const std::string fs = define("TEXTURED", textured) + define("FOG_MODE", pixelFog) +
                                   define("VERTEX_FOG", vertexFog & textured) + (pixelFog ? kFogFactor : "") + kMeshFs;
            p.id = gl::buildProgram("mesh", vs.c_str(), fs.c_str());
            p.locate();
        }
        return p;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    auto& d = *impl_;
    if (d.generation != GlContext::generation() || !GlContext::current()) return;
    if (d.frameDone) glDeleteSync(d.frameDone);
    d.destroyTargets();
    for (auto& p : d.mesh) glDeleteProgram(p.id);
    glDeleteProgram(d.sky.id);
    glDeleteProgram(d.sun.id);
    glDeleteProgram(d.uiProgram);
    glDeleteProgram(d.uiSolidProgram);
    GLuint vaos[] = {d.emptyVao, d.uiVao, d.skyVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {d.instanceUbo, d.uiVbo, d.uiEbo, d.skyVbo, d.skyEbo};
    glDeleteBuffers(5, bufs);
}

bool Renderer::init(std::string* error) {
    auto& d = *impl_;
    if (!GlContext::current()) {
        if (error) *error = "no current GL context";
        return false;
    }
    d.generation = GlContext::generation();
    const unsigned compiled = gl::compiledPrograms();
    // The lit, untextured, fogless variant now, so a shader that does not build stops the start.
    d.variant(kLitVariant);
    d.uiProgram = gl::buildProgram("ui", kUiVs, kUiFs);
    d.uiSolidProgram = gl::buildProgram("ui-solid", kUiVs, kUiSolidFs);
    if (!d.mesh[kLitVariant].id || !d.uiProgram || !d.uiSolidProgram) {
        if (error) *error = "shaders do not build (see log)";
        return false;
    }
    d.compiledShaders = gl::compiledPrograms() != compiled;
    d.buildSkyDome();
    d.uiScreen = glGetUniformLocation(d.uiProgram, "uScreen");
    d.uiTex = glGetUniformLocation(d.uiProgram, "uTex");
    d.uiSolidScreen = glGetUniformLocation(d.uiSolidProgram, "uScreen");
    glGenVertexArrays(1, &d.emptyVao);
    glGenBuffers(1, &d.instanceUbo);
    GLint align = 1;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    d.instanceAlign = (std::max(size_t(align), sizeof(glm::mat4)) + sizeof(glm::mat4) - 1) / sizeof(glm::mat4);
    glGenVertexArrays(1, &d.uiVao);
    glGenBuffers(1, &d.uiVbo);
    glGenBuffers(1, &d.uiEbo);
    glBindVertexArray(d.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    uiVertexLayout();
    glBindVertexArray(0);
    return true;
}

bool Renderer::compiledItsShaders() const { return impl_->compiledShaders; }
bool Renderer::ready() const { return impl_->mesh[kLitVariant].id && impl_->generation == GlContext::generation(); }
void Renderer::setMultisample(int samples) { impl_->samples = std::clamp(samples, 1, 16); }
void Renderer::setPresent(bool present) {
    auto& d = *impl_;
    d.present = present;
    d.windowHasDepth = false;
    if (!present) return;
    GLint type = GL_NONE, bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    d.windowHasDepth = bits >= 16;
}
bool Renderer::drawsIntoWindow() const { return impl_->intoWindow; }
glm::ivec2 Renderer::frameSize() const { return impl_->size; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::beginFrame(glm::ivec2 size) {
    auto& d = *impl_;
    d.size = glm::max(size, glm::ivec2(1));
    d.stats = {};
    d.ensureTargets(d.size);
    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo());
    glViewport(0, 0, d.size.x, d.size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.inFrame = true;
}

void Renderer::drawScene(const RenderView& view, const RenderLighting& light, std::vector<DrawItem>& items) {
    auto& d = *impl_;
    if (!d.inFrame) return;
    glm::ivec4 vp = view.viewport;
    if (vp.z <= 0 || vp.w <= 0) vp = {0, 0, d.size.x, d.size.y};
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    const bool skyPass = view.clear == CameraClear::Skybox && view.sky && view.sky->shader == ShaderKind::Skybox &&
                         built(d.sky, "sky", kSkyVs, kSkyFs);
    // A sky whose lower half is one colour (the horizon's) clears to it and draws only its upper
    // dome: the ground covers the rest, and the clear costs nothing per pixel.
    const bool plainBelow = skyPass && view.sky->sky.bottom == view.sky->sky.horizon;
    if (plainBelow) {
        const Color h = view.sky->sky.horizon;
        glClearColor(h.r, h.g, h.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == CameraClear::SolidColor || (view.clear == CameraClear::Skybox && !skyPass)) {
        Color bg = view.clear == CameraClear::Skybox && view.sky ? view.sky->color : view.background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear != CameraClear::Nothing) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const glm::mat4 viewProj = view.projection * view.view;
    const Frustum frustum(viewProj);

    // Past the end of linear fog every pixel is the fog's colour, so an item there may swap its
    // mesh for a far one with the same outline.
    const bool fogHidesInside = light.fog && light.fogMode == FogMode::Linear;
    // Cull, then split into opaque (grouped by material and mesh, so each group is one instanced
    // draw) and transparent (back to front).
    std::vector<DrawItem>& opaque = d.opaque;
    std::vector<DrawItem>& transparent = d.transparent;
    opaque.clear();
    transparent.clear();
    auto pastFog = [&](const DrawItem& it, const Sphere& sphere) {
        return it.farMesh && fogHidesInside && glm::length(sphere.centre - view.eye) - sphere.radius >= light.fogEnd;
    };
    auto add = [&](const DrawItem& it, bool far) {
        // Both meshes go up the first time either is drawn, so crossing the fog's end costs nothing.
        if (far) {
            if (it.mesh->needsUpload()) it.mesh->bindForDraw();
            if (it.farMesh->indices.empty()) {
                ++d.stats.culled;
                return;
            }
            DrawItem outline = it;
            outline.mesh = it.farMesh;
            (it.material->isTransparent() ? transparent : opaque).push_back(outline);
            return;
        }
        if (it.farMesh && !it.farMesh->indices.empty() && it.farMesh->needsUpload()) it.farMesh->bindForDraw();
        (it.material->isTransparent() ? transparent : opaque).push_back(it);
    };
    const int fogMode = light.fog ? 1 + static_cast<int>(light.fogMode) : 0;
    // A merged item draws its parts in view in spans of its near or far mesh, each span one
    // choice of mesh and fog, as the parts would be drawn alone. A part out of view draws no
    // pixel whichever span it falls in, so it joins any.
    auto addSpans = [&](const DrawItem& it) {
        if (it.farMesh && it.farMesh->needsUpload()) it.farMesh->bindForDraw();
        if (it.mesh->needsUpload()) it.mesh->bindForDraw();
        bool open = false, spanFar = false;
        int8_t spanFog = 0;
        size_t from = 0, to = 0, unseen = 0; // triangles of pieces out of view since the span's last in view
        auto close = [&] {
            const MergedPart &a = it.parts[from], &b = it.parts[to];
            DrawItem span = it;
            span.parts = it.parts + from; // what it is drawn in order with
            span.partCount = to - from + 1;
            span.mesh = spanFar ? it.farMesh : it.mesh;
            span.first = spanFar ? a.farFirst : a.nearFirst;
            span.count = (spanFar ? b.farFirst + b.farCount : b.nearFirst + b.nearCount) - span.first;
            span.vertexFog = spanFog;
            if (span.count) opaque.push_back(span);
        };
        for (size_t i = 0; i < it.partCount; ++i) {
            DrawItem part = it.parts[i].alone;
            const Sphere s = boundingSphere(part);
            if (!frustum.sphereVisible(s.centre, s.radius)) {
                unseen += spanFar ? it.parts[i].farCount : it.parts[i].nearCount;
                continue;
            }
            const bool far = pastFog(part, s);
            if (far) part.mesh = part.farMesh;
            if (part.mesh->indices.empty()) { // draws nothing alone: only a far span may run across it
                if (open && !spanFar) close(), open = false;
                continue;
            }
            int8_t fog = 0;
            if (fogMode) {
                Reach reach;
                reach.add(part, view.eye);
                fog = fogByVertex(light, reach) ? 1 : 0;
            }
            // Past a stretch out of view longer than a draw is worth, a new span (the driver
            // shades every vertex it is given, a block of 4096 at a time).
            if (open && (far != spanFar || fog != spanFog || unseen > kUnseenTriangles)) close(), open = false;
            if (!open) open = true, spanFar = far, spanFog = fog, from = i;
            to = i;
            unseen = 0;
        }
        if (open) close();
    };
    for (const DrawItem& it : items) {
        ++d.stats.objects;
        if (!it.mesh || !it.material || it.mesh->indices.empty() || it.material->shader == ShaderKind::Skybox)
            continue;
        const Sphere sphere = boundingSphere(it);
        if (!frustum.sphereVisible(sphere.centre, sphere.radius)) {
            ++d.stats.culled;
            continue;
        }
        if (it.partCount) addSpans(it);
        else add(it, pastFog(it, sphere));
    }
    // A span is drawn in order with the rest as the parts in view it draws would be: where two
    // surfaces meet in the depth buffer, the one drawn last shows.
    auto reachOf = [&](const DrawItem& it, Reach& reach) {
        if (!it.partCount) return reach.add(it, view.eye);
        const bool far = it.mesh == it.farMesh;
        for (size_t i = 0; i < it.partCount; ++i) {
            DrawItem part = it.parts[i].alone;
            const Sphere s = boundingSphere(part);
            if (!frustum.sphereVisible(s.centre, s.radius)) continue;
            if (far && part.farMesh) part.mesh = part.farMesh;
            if (!part.mesh->indices.empty()) reach.add(part, view.eye);
        }
    };
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.material != b.material ? a.material < b.material : a.mesh != b.mesh ? a.mesh < b.mesh : a.first < b.first;
    });
    // Runs of one material and mesh (one instanced draw each), nearest first: a pixel hidden by
    // something drawn before fails the depth test before it is shaded.
    d.runs.clear();
    d.runs.reserve(std::max(items.size(), opaque.size())); // once: a steady frame allocates nothing
    for (size_t i = 0; i < opaque.size();) {
        Impl::Run run{i, i, {}, false};
        const DrawItem& first = opaque[i];
        for (; run.end < opaque.size() && opaque[run.end].material == first.material &&
               opaque[run.end].mesh == first.mesh && opaque[run.end].first == first.first &&
               opaque[run.end].count == first.count;
             ++run.end)
            reachOf(opaque[run.end], run.reach);
        run.vertexFog = fogMode && (first.vertexFog >= 0 ? first.vertexFog == 1 : fogByVertex(light, run.reach));
        d.runs.push_back(run);
        i = run.end;
    }
    // (std::stable_sort would allocate a buffer every frame.)
    std::sort(d.runs.begin(), d.runs.end(), [](const Impl::Run& a, const Impl::Run& b) {
        return a.reach.nearest != b.reach.nearest ? a.reach.nearest < b.reach.nearest : a.begin < b.begin;
    });
    std::sort(transparent.begin(), transparent.end(), [&](const DrawItem& a, const DrawItem& b) {
        glm::vec3 pa = glm::vec3(a.model[3]) - view.eye, pb = glm::vec3(b.model[3]) - view.eye;
        return glm::dot(pa, pa) > glm::dot(pb, pb);
    });

    // Each draw's matrices start where a uniform buffer range may, and a whole block's worth of
    // buffer follows every start (a range shorter than the block is an error in WebGL).
    d.instances.clear();
    d.transparentFirst.clear();
    auto place = [&](size_t count) {
        const size_t first = (d.instances.size() + d.instanceAlign - 1) / d.instanceAlign * d.instanceAlign;
        d.instances.resize(first + count);
        return first;
    };
    for (auto& run : d.runs) {
        run.first = place(run.end - run.begin);
        for (size_t i = run.begin; i < run.end; ++i) d.instances[run.first + i - run.begin] = opaque[i].model;
    }
    for (const auto& it : transparent) {
        d.transparentFirst.push_back(place(1));
        d.instances.back() = it.model;
    }
    d.instances.resize(d.instances.size() + kInstancesPerDraw);
    glBindBuffer(GL_UNIFORM_BUFFER, d.instanceUbo);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(d.instances.size() * sizeof(glm::mat4)),
                 d.instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    const float ai = light.ambientIntensity;
    glm::vec3 sunDir = glm::length(light.sunDirection) > 0 ? glm::normalize(light.sunDirection) : glm::vec3(0, -1, 0);
    ++d.viewStamp;
    const MeshProgram* current = nullptr;
    const Material* boundMaterial = nullptr;
    auto bindMaterial = [&](Material* m, bool vertexFog) {
        MeshProgram& p = d.variant(meshVariant(*m, fogMode, vertexFog));
        if (m == boundMaterial && &p == current) return;
        boundMaterial = m;
        if (&p != current) {
            // A program's first draw has software GL build its code there and then: what is
            // binned so far is rasterised meanwhile only once it is handed over.
            if (!p.drawn && current) glFlush();
            p.drawn = true;
            current = &p;
            glUseProgram(p.id);
            if (p.viewStamp != d.viewStamp) {
                // This view's uniforms, once per program that draws in it.
                p.viewStamp = d.viewStamp;
                glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                uniformColor3(p.ambSky, light.ambientSky, ai);
                uniformColor3(p.ambEquator, light.ambientEquator, ai);
                uniformColor3(p.ambGround, light.ambientGround, ai);
                glUniform3fv(p.sunDir, 1, glm::value_ptr(sunDir));
                uniformColor3(p.sunColor, light.sunColor, light.sunIntensity);
                glUniform3fv(p.eye, 1, glm::value_ptr(view.eye));
                uniformColor3(p.fogColor, light.fogColor);
                glUniform3f(p.fogParams, light.fogDensity, light.fogStart, light.fogEnd);
                glUniform1i(p.tex, 0);
            }
        }
        if (m->mainTexture) glBindTexture(GL_TEXTURE_2D, m->mainTexture->glTexture());
        glUniform4f(p.color, m->color.r, m->color.g, m->color.b, m->color.a);
        glUniform4f(p.texTransform, m->textureScale.x, m->textureScale.y, m->textureOffset.x, m->textureOffset.y);
        uniformColor3(p.emission, m->emission);
        if (m->doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    };
    // The triangles `item` draws of its mesh (a span of a merged mesh, or all), `count` times. A
    // run longer than a block is drawn a block at a time (kInstancesPerDraw is a multiple of any
    // alignment, so every block starts where a range may).
    auto drawRun = [&](const DrawItem& item, size_t first, size_t count) {
        Mesh* mesh = item.mesh;
        mesh->bindForDraw();
        const size_t triangles = item.count ? item.count : mesh->triangleCount();
        const auto vertices = static_cast<GLsizei>(triangles * 3);
        for (size_t done = 0; done < count; done += kInstancesPerDraw) {
            glBindBufferRange(GL_UNIFORM_BUFFER, 0, d.instanceUbo,
                              static_cast<GLintptr>((first + done) * sizeof(glm::mat4)), kInstanceBlockBytes);
            glDrawArraysInstanced(GL_TRIANGLES, static_cast<GLint>(item.first * 3), vertices,
                                  static_cast<GLsizei>(std::min(count - done, kInstancesPerDraw)));
            ++d.stats.drawCalls;
        }
        d.stats.triangles += static_cast<long>(triangles) * static_cast<long>(count);
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const auto& run : d.runs) {
        bindMaterial(opaque[run.begin].material, run.vertexFog);
        drawRun(opaque[run.begin], run.first, run.end - run.begin);
    }

    // The sky goes behind everything drawn so far, so only uncovered pixels pay for it.
    if (skyPass) {
        const SkyGradient& sky = view.sky->sky;
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(d.sky.id);
        glUniformMatrix4fv(d.sky.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        uniformColor3(d.sky.top, sky.top);
        uniformColor3(d.sky.horizon, sky.horizon);
        uniformColor3(d.sky.bottom, sky.bottom);
        glUniform1f(d.sky.exponent, std::max(sky.exponent, 0.01f));
        glBindVertexArray(d.skyVao);
        // The index list runs from the lowest ring up; the upper dome starts at the horizon's ring.
        const GLsizei below = GLsizei(kSkyRingsDown * kSkySegments * 6);
        glDrawElements(GL_TRIANGLES, plainBelow ? d.skyIndices - below : d.skyIndices, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(plainBelow ? size_t(below) * sizeof(uint16_t) : 0));
        ++d.stats.drawCalls;
        if (light.sunIntensity > 0 && sky.sunSize > 0 && built(d.sun, "sun", kSunVs, kSunFs)) {
            // The quad reaches as far as the glow is still visible (below half a colour step).
            const glm::vec3 toSun = -sunDir;
            const glm::vec3 ref = std::abs(toSun.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 right = glm::normalize(glm::cross(toSun, ref));
            const glm::vec3 up = glm::cross(right, toSun);
            const float half = std::tan(std::min(13.0f * sky.sunSize, 1.2f));
            glUseProgram(d.sun.id);
            glUniformMatrix4fv(d.sun.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(d.sun.toSun, 1, glm::value_ptr(toSun));
            glUniform3fv(d.sun.right, 1, glm::value_ptr(right * half));
            glUniform3fv(d.sun.up, 1, glm::value_ptr(up * half));
            uniformColor3(d.sun.sunColor, sky.sunColor);
            glUniform1f(d.sun.sunSize, sky.sunSize);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindVertexArray(d.emptyVao);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glDisable(GL_BLEND);
            ++d.stats.drawCalls;
        }
        glDepthMask(GL_TRUE);
        current = nullptr;
    }

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        boundMaterial = nullptr;
        for (size_t i = 0; i < transparent.size(); ++i) {
            Reach reach;
            if (fogMode) reach.add(transparent[i], view.eye);
            bindMaterial(transparent[i].material, fogMode && fogByVertex(light, reach));
            drawRun(transparent[i], d.transparentFirst[i], 1);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.size.x, d.size.y);
}

void Renderer::drawUi(const UiDrawList& list) {
    auto& d = *impl_;
    if (!d.inFrame || list.commands().empty()) return;
    d.bindUiQuads(list.vertices().data(), list.quadCount());
    if (d.uiFbo) glBindFramebuffer(GL_FRAMEBUFFER, d.uiFbo);
    uiPassState();
    glUseProgram(d.uiSolidProgram);
    glUniform2f(d.uiSolidScreen, float(d.size.x), float(d.size.y));
    glUseProgram(d.uiProgram);
    glUniform2f(d.uiScreen, float(d.size.x), float(d.size.y));
    glUniform1i(d.uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    UiSwitches now{d.uiProgram, d.uiSolidProgram};
    glDisable(GL_BLEND);
    for (const auto& cmd : list.commands()) {
        now.to(cmd.texture != nullptr, cmd.blend);
        if (!now.solid) glBindTexture(GL_TEXTURE_2D, cmd.texture->glTexture());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(cmd.firstQuad) * 6 * 4));
        ++d.stats.drawCalls;
        d.stats.triangles += cmd.quadCount * 2;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, d.drawFbo());
}

UiVariants Renderer::uiVariants(const UiDrawList& list) const {
    const auto& d = *impl_;
    UiVariants v{.draws = {}, .program = d.uiProgram, .solidProgram = d.uiSolidProgram, .intoWindow = d.intoWindow,
                 .frameColor = d.frameColor};
    for (const auto& cmd : list.commands()) {
        UiVariants::Draw k;
        k.textured = cmd.texture != nullptr;
        k.blend = cmd.blend;
        if (const Texture* t = cmd.texture.get()) {
            k.width = t->width();
            k.height = t->height();
            k.filter = t->filter;
            k.wrap = t->wrap;
            if (t->mipmaps && t->filter == TextureFilter::Linear)
                for (int w = k.width, h = k.height; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
                    ++k.levels;
        }
        v.draws.push_back(k);
    }
    return v;
}

void Renderer::buildUiVariants(const UiVariants& v) {
    GLuint vao = 0, buffers[2] = {}, fbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    const UiVertex nowhere[4] = {}; // one quad of no area: nothing is drawn
    glBufferData(GL_ARRAY_BUFFER, sizeof nowhere, nowhere, GL_STATIC_DRAW);
    uiVertexLayout();
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    if (!v.intoWindow) {
        // Framebuffers are not shared between contexts; the frame's texture is.
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, v.frameColor, 0);
    }
    uiPassState();
    glActiveTexture(GL_TEXTURE0);
    // The frame's own draws, programs and blending switched as drawUi switches them: the code a
    // draw gets depends on more than its own state (built apart, the second textured kind's
    // did not match the frame's).
    std::vector<std::pair<UiVariants::Draw, GLuint>> textures;
    glUseProgram(v.program);
    glDisable(GL_BLEND);
    UiSwitches now{v.program, v.solidProgram};
    for (const auto& k : v.draws) {
        now.to(k.textured, k.blend);
        if (!now.solid) {
            UiVariants::Draw sampled = k;
            sampled.blend = false;
            auto t = std::find_if(textures.begin(), textures.end(), [&](const auto& e) { return e.first == sampled; });
            if (t == textures.end()) {
                // A texture of the same size, levels and sampling: what the driver's code depends on.
                GLuint id = 0;
                glGenTextures(1, &id);
                glBindTexture(GL_TEXTURE_2D, id);
                for (int level = 0, w = k.width, h = k.height; level <= k.levels;
                     ++level, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
                    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, k.levels);
                const GLint mag = k.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
                const GLint wrap = k.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, k.levels ? GL_LINEAR_MIPMAP_LINEAR : mag);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
                t = textures.insert(textures.end(), {sampled, id});
            }
            glBindTexture(GL_TEXTURE_2D, t->second);
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    glFinish();
    for (const auto& t : textures) glDeleteTextures(1, &t.second);
    glDeleteFramebuffers(1, &fbo);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
}

// Shows the frame in the window: one quad of it through the UI's own program, texel for texel
// (nearest, at the pixels' centres). Software GL compiles triangle set-up code for every set of
// fragment inputs once a process (3 ms each on the first frame); this shares the UI's. A blit
// between the two formats would run the driver's blit shaders, built anew in every process.
void Renderer::Impl::presentFrame() {
    const float w = float(size.x), h = float(size.y);
    const uint32_t white = Color::white().packed();
    const UiVertex quad[4] = {{{0, 0}, {0, 0}, white}, {{0, h}, {0, 1}, white}, {{w, h}, {1, 1}, white}, {{w, 0}, {1, 0}, white}};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(uiProgram);
    glUniform2f(uiScreen, w, h);
    glUniform1i(uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameColor);
    bindUiQuads(quad, 1);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void Renderer::endFrame() {
    auto& d = *impl_;
    if (!d.inFrame) return;
    d.inFrame = false;
    if (d.msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.frameFbo);
        glBlitFramebuffer(0, 0, d.size.x, d.size.y, 0, 0, d.size.x, d.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (d.present && !d.intoWindow) d.presentFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.haveFrame = true;
    // Keep at most one frame in flight: wait for the one before, then mark this one. The CPU
    // still builds frame N+1 while the rasteriser finishes frame N. A browser paces its canvas
    // itself (and would not let the wait block).
    if (!gl::kDesktopGl) return;
    if (d.frameDone) {
        glClientWaitSync(d.frameDone, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5'000'000'000));
        glDeleteSync(d.frameDone);
    }
    d.frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

Bitmap Renderer::capture() {
    auto& d = *impl_;
    if (!d.haveFrame || !(d.frameFbo || d.intoWindow)) return {};
    Bitmap img(d.size.x, d.size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.intoWindow ? 0 : d.frameFbo);
    if (d.intoWindow) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.size.x, d.size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    img.flipVertical();
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

glm::mat4 perspectiveProjection(float fovDeg, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fovDeg), std::max(aspect, 1e-4f), nearClip, farClip);
}

} // namespace eng
