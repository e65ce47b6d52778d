/*
 * Collects the live particles of the registered emitters into one vertex list and draws them with
 * a single indexed call after each camera's scene. Once a frame afterUpdate steps the emitters;
 * then, per camera, the scene pass hooked up by the first add calls draw, which rebuilds the list
 * in gather, lets Gpu::ensure create the GL objects if needed, uploads and draws. Four equal
 * vertices stand for one particle, and the vertex shader spreads them into a quad by their index.
 * Pool sizes are handed out by reserve and given back by release, which keeps the total within
 * kBudget.
 */
#include "engine/particles/particle_system.h"

#include "engine/core/time.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_gl.h"
#include "engine/render/render_system.h"

#include "engine/render/gl.h"
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace eng {
namespace {

// Every particle is four vertices of one draw (the corner from the vertex's index): software GL
// runs its whole vertex pipeline once per instance of an instanced draw, with an allocation each,
// so rain drawn as instances cost thousands of them a frame. A square faces the eye; a stretched
// one keeps its long side along its axis and turns about it to face the eye.
const char* kParticleVs = R"(
layout(location = 0) in vec4 aCenterSize;
layout(location = 1) in vec4 aAxis;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform float uPixelScale; // world size of one pixel at unit distance
out vec2 vLocal;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 c = aCenterSize.xyz;
    float dist = length(c - uEye);
    // Far particles keep a pixel's width and pay for it in opacity, so thin rain stays visible
    // without flickering; particles right at the eye fade out instead of filling the view.
    float halfSize = aCenterSize.w * 0.5;
    float minHalf = 0.75 * dist * uPixelScale;
    float coverage = halfSize < minHalf ? halfSize / minHalf : 1.0;
    halfSize = max(halfSize, minHalf);
    float nearFade = smoothstep(0.8, 3.0, dist);
    vec3 right = uCamRight * halfSize;
    vec3 up = uCamUp * halfSize;
    if (dot(aAxis.xyz, aAxis.xyz) > 1e-10) {
        up = aAxis.xyz;
        vec3 side = cross(normalize(up), c - uEye);
        float l = length(side);
        right = l > 1e-6 ? side / l * halfSize : uCamRight * halfSize;
    }
    vLocal = corner;
    vColor = vec4(aColor.rgb, aColor.a * coverage * nearFade);
    gl_Position = uViewProj * vec4(c + right * corner.x + up * corner.y, 1.0);
    // Every pixel of a particle this faint is discarded: all four corners off the view skip it whole.
    if (vColor.a <= 0.004) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// vLocal runs from -1 to 1 across the quad, so r is 1 at the middle of an edge and about 1.41 at a
// corner: the corners come out empty and the square shows as a disc. On a stretched quad the same
// maths gives an ellipse.
const char* kParticleFs = R"(
in vec2 vLocal;
in vec4 vColor;
out vec4 oColor;
void main() {
    // Soft round edge: full in the middle, fading to nothing at the rim.
    float r = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.004) discard;
    oColor = vec4(vColor.rgb, a);
}
)";

} // namespace

// The GL objects belong to one context generation. Their names mean nothing in a later context, so
// both methods compare generations before using them.
struct ParticleSystem::Gpu {
    uint32_t generation = 0;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0;
    GLint viewProj = -1, eye = -1, camRight = -1, camUp = -1, pixelScale = -1;
    size_t bufferBytes = 0;

    bool ensure() {
        if (!GlContext::current()) return false;
        // After a context change the old names are forgotten, not deleted, since the same numbers
        // may name other objects in the new context. Resetting bufferBytes to 0 along with them
        // makes draw allocate storage for the new buffer.
        if (program && generation == GlContext::generation()) return true;
        *this = {};
        generation = GlContext::generation();
        program = gl::buildProgram("particles", kParticleVs, kParticleFs);
        // A failed build leaves program at 0, so draw skips this time and the next call tries
        // again.
        if (!program) return false;
        viewProj = glGetUniformLocation(program, "uViewProj");
        eye = glGetUniformLocation(program, "uEye");
        camRight = glGetUniformLocation(program, "uCamRight");
        camUp = glGetUniformLocation(program, "uCamUp");
        pixelScale = glGetUniformLocation(program, "uPixelScale");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const GLsizei stride = sizeof(Instance);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, centerSize)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, axis)));
        glEnableVertexAttribArray(2);
        // The packed colour is read as four bytes, and GL_TRUE scales each from 0..255 to 0..1 for
        // the shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
        // Two triangles a quad, as the strip of four made them, for as many quads as the budget
        // allows (their vertices fit 16-bit indices).
        static_assert(kBudget * 4 <= 65536);
        std::vector<uint16_t> idx(size_t(kBudget) * 6);
        for (int q = 0; q < kBudget; ++q) {
            const auto v = uint16_t(q * 4);
            uint16_t* i = &idx[size_t(q) * 6];
            // Quad 1 owns vertices 4 to 7 and gets the indices 4, 5, 6, 6, 5, 7. Each quad starts
            // at a multiple of four, so the low two bits of gl_VertexID pick the corner: bit 0 is
            // left or right, bit 1 is down or up.
            i[0] = v, i[1] = uint16_t(v + 1), i[2] = uint16_t(v + 2), i[3] = uint16_t(v + 2), i[4] = uint16_t(v + 1),
            i[5] = uint16_t(v + 3);
        }
        // The element buffer binding is stored in the vertex array, so it has to be bound before
        // the vertex array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return true;
    }
    // Deletes only with a current context of the generation the objects were made in; otherwise
    // there is nothing left that these names refer to.
    void release() {
        if (!program || generation != GlContext::generation() || !GlContext::current()) return;
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vao);
        GLuint buffers[] = {vbo, ebo};
        glDeleteBuffers(2, buffers);
    }
};

// Room for four corners of every particle in the budget, 65536 entries, so gather does not
// reallocate during a frame while the live particles stay within it.
ParticleSystem::ParticleSystem() : gpu_(std::make_unique<Gpu>()) { instances_.reserve(size_t(kBudget) * 4); }
ParticleSystem::~ParticleSystem() { gpu_->release(); }

// Adding an emitter twice has no effect, so it is never stepped or drawn twice. The list holds
// plain pointers: an emitter has to be removed before it is destroyed.
void ParticleSystem::add(ParticleEmitter* e) {
    if (std::find(emitters_.begin(), emitters_.end(), e) == emitters_.end()) emitters_.push_back(e);
    if (!hooked_) {
        // The render system calls back after each camera's scene; it finds this system again by
        // type, so nothing dangles whichever of the two goes first.
        hooked_ = true;
        RenderSystem::get().addScenePass([](const RenderView& view) {
            if (auto* ps = Engine::current().findSystem<ParticleSystem>()) ps->draw(view);
        });
    }
}

void ParticleSystem::remove(ParticleEmitter* e) { std::erase(emitters_, e); }

// With 300 particles left, a request for 500 gets 300, and a negative one gets 0. The caller must
// hand the granted number, not the wanted one, back to release.
int ParticleSystem::reserve(int wanted) {
    const int granted = std::clamp(wanted, 0, budgetLeft());
    reserved_ += granted;
    return granted;
}

void ParticleSystem::release(int granted) { reserved_ = std::max(0, reserved_ - granted); }

// Emitters must not be added or removed from within simulate, as that would invalidate this loop.
void ParticleSystem::step(float dt) {
    for (ParticleEmitter* e : emitters_) e->simulate(dt);
}

int ParticleSystem::aliveCount() const {
    int n = 0;
    for (const ParticleEmitter* e : emitters_) n += e->aliveCount();
    return n;
}

// The returned reference is to the member list and its contents last only until the next call.
const std::vector<ParticleSystem::Instance>& ParticleSystem::gather() {
    instances_.clear();
    for (const ParticleEmitter* e : emitters_) {
        const Particle* ps = e->particles();
        for (int i = 0; i < e->aliveCount(); ++i) {
            const Particle& p = ps[i];
            const float size = e->sizeAt(p);
            glm::vec4 axis(0.0f);
            const float speed2 = glm::dot(p.velocity, p.velocity);
            // Slow particles stay square, which also avoids dividing by a speed near zero. For
            // size 0.2, stretch 10 and speed 5 the velocity is scaled by 0.2, giving a half-length
            // of 1: a quad 2 long and 0.2 wide.
            if (e->stretch > 1.0f && speed2 > 1e-8f)
                axis = glm::vec4(p.velocity * (size * 0.5f * e->stretch / std::sqrt(speed2)), 0.0f);
            const Instance corner{glm::vec4(p.position, size), axis, e->colorAt(p).packed()};
            instances_.insert(instances_.end(), 4, corner);
        }
    }
    return instances_;
}

void ParticleSystem::afterUpdate() { step(Time::deltaTime()); }

// Only the list is emptied. The scene pass stays hooked, and reserved_ changes only through
// reserve and release.
void ParticleSystem::sceneUnloading(Scene&) { emitters_.clear(); }

void ParticleSystem::draw(const RenderView& view) {
    if (emitters_.empty()) return;
    const auto& list = gather();
    if (list.empty() || !gpu_->ensure()) return;
    Gpu& g = *gpu_;
    GLint saved[4];
    glGetIntegerv(GL_VIEWPORT, saved);
    const glm::ivec4 vp = view.viewport;
    // An empty view rectangle keeps the current viewport, whose height then serves for the pixel
    // scale below.
    if (vp.z > 0 && vp.w > 0) glViewport(vp.x, vp.y, vp.z, vp.w);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const size_t bytes = list.size() * sizeof(Instance);
    if (bytes > g.bufferBytes) {
        g.bufferBytes = std::max(bytes, size_t(kBudget) * sizeof(Instance)); // a quarter of the budget's quads
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.bufferBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
    glUseProgram(g.program);
    const glm::mat4 viewProj = view.projection * view.view;
    // The first two columns of the inverse view matrix are the camera's right and up in world
    // space; normalizing removes any scale.
    const glm::mat4 inv = glm::inverse(view.view);
    glUniformMatrix4fv(g.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(g.eye, 1, glm::value_ptr(view.eye));
    const glm::vec3 right = glm::normalize(glm::vec3(inv[0])), up = glm::normalize(glm::vec3(inv[1]));
    glUniform3fv(g.camRight, 1, glm::value_ptr(right));
    glUniform3fv(g.camUp, 1, glm::value_ptr(up));
    const float height = float(vp.w > 0 ? vp.w : saved[3]);
    // projection[1][1] is the cotangent of half the vertical field of view, so 2 divided by it is
    // the visible height at distance 1. At 90 degrees and 1000 pixels a pixel is 0.002 units wide
    // there.
    glUniform1f(g.pixelScale, 2.0f / (std::max(view.projection[1][1], 1e-4f) * std::max(height, 1.0f)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Particles are hidden by the scene but write no depth: they are not sorted, and a near one
    // drawn first would otherwise cut out those behind it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so the target gathers coverage as a + old * (1 - a); with the
    // colour factors a would be multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The index buffer covers kBudget quads, so the count may not go past it.
    const size_t quads = std::min(list.size() / 4, size_t(kBudget));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    glDisable(GL_BLEND);
    // Depth writes have to be on again for later passes, and because clearing the depth buffer
    // obeys this mask too.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glViewport(saved[0], saved[1], saved[2], saved[3]);
}

} // namespace eng
