#pragma once
// A particle emitter: a fixed pool of camera-facing quads born in a box around its object and
// moved by a constant velocity, gravity and drag. The pool is sized once, on first use, from
// the particle system's budget; a frame never allocates. The particle
// system steps every enabled emitter after the frame update and draws them all in one
// instanced pass after each camera's scene.
#include "engine/core/object.h"
#include "engine/render/color.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct Particle {
    glm::vec3 position{0.0f}; ///< world space
    float age = 0.0f;         ///< seconds since birth
    glm::vec3 velocity{0.0f}; ///< world units per second
    float lifetime = 1.0f;    ///< seconds
};

class ParticleEmitter : public Behaviour<ParticleEmitter> {
public:
    /// Most particles alive at once; the pool is this size (less when the budget is short), taken
    /// from the particle system's budget on first use.
    int maxParticles = 256;
    /// Particles born per second while `emitting`.
    float rate = 50.0f;
    bool emitting = true;
    /// Seconds a particle lives, varied by +-`lifetimeSpread` of itself.
    float lifetime = 1.0f;
    float lifetimeSpread = 0.2f;
    /// Birth volume, world-axis box centred on the object plus `offset` (world units).
    glm::vec3 boxSize{1.0f};
    glm::vec3 offset{0.0f};
    /// Velocity at birth (world units per second) plus a uniform +- spread per axis.
    glm::vec3 velocity{0.0f};
    glm::vec3 velocitySpread{0.0f};
    /// Constant acceleration (world units per second squared) and drag (1/s).
    glm::vec3 gravity{0.0f};
    float drag = 0.0f;
    /// Quad width over life, world units.
    float startSize = 0.2f;
    float endSize = 0.2f;
    /// Length over width; above 1 the quad stretches along its velocity (rain streaks).
    float stretch = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0.0f);
    /// Particles below this world height die (rain meeting the ground).
    float floorY = -1.0e9f;
    /// Seeds this emitter's own random source, so a run repeats exactly.
    uint32_t seed = 1;

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter& o);

    /// Births `count` particles now (bursts); those beyond the pool are dropped.
    void emit(int count);
    /// Kills every particle.
    void clear() { alive_ = 0; }
    /// Advances the particles by `dt` seconds and births new ones (the particle system calls this).
    void simulate(float dt);

    int aliveCount() const { return alive_; }
    int capacity() const { return static_cast<int>(pool_.size()); }
    const Particle* particles() const { return pool_.data(); }
    /// Size and colour of a particle at its age.
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Ops<ParticleEmitter>& ops);

private:
    friend class ParticleSystem;
    float random01();
    void spawnOne(const glm::vec3& origin);
    void ensurePool();
    std::vector<Particle> pool_;
    int alive_ = 0;
    float carry_ = 0.0f; // fraction of a particle owed to the next frame
    uint32_t state_ = 0;
    bool sized_ = false;
};

} // namespace eng
