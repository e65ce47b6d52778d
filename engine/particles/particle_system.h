#pragma once
// Steps every enabled particle emitter once a frame (in scaled time, so the pause holds them)
// and draws them all in one instanced draw after each camera's scene. Pools come out of one
// fixed budget, so a scene cannot grow the particle count without bound.
#include "engine/core/engine.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class ParticleEmitter;
struct RenderView;

class ParticleSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Particles;
    /// Particles every emitter's pool together may hold.
    static constexpr int kBudget = 16384;

    ParticleSystem();
    ~ParticleSystem() override;

    static ParticleSystem& get() { return Engine::current().system<ParticleSystem>(); }

    void add(ParticleEmitter* e);
    void remove(ParticleEmitter* e);
    /// Takes up to `wanted` particles of the budget for a new pool; returns what was granted.
    int reserve(int wanted);
    void release(int granted);
    int budgetLeft() const { return kBudget - reserved_; }

    /// Steps the emitters by `dt` (afterUpdate calls this with the frame's scaled time).
    void step(float dt);
    /// Particles alive in all enabled emitters.
    int aliveCount() const;

    /// The per-particle data handed to the GPU: centre and width, stretch axis, packed colour.
    struct Instance {
        glm::vec4 centerSize;
        glm::vec4 axis; ///< xyz: the half-length vector of a stretched quad; zero: a square facing the eye
        uint32_t color;
    };
    /// Fills the instance list from the live particles (kept across frames, never shrunk): four
    /// copies of each, one per corner of its quad.
    const std::vector<Instance>& gather();

    void afterUpdate() override;
    void sceneUnloading(Scene&) override;

private:
    struct Gpu;
    void draw(const RenderView& view);
    std::vector<ParticleEmitter*> emitters_;
    std::vector<Instance> instances_;
    std::unique_ptr<Gpu> gpu_;
    int reserved_ = 0;
    bool hooked_ = false;
};

} // namespace eng
