/*
 * Births particles at a steady rate or in bursts, moves them and retires them inside a pool whose
 * size never changes once it is set. Enabling only registers the emitter with the particle system;
 * the first emit() takes a pool from the shared budget and seeds the random state. From then on
 * pool entries 0 to alive_ - 1 are the live particles, and simulate() and the births it triggers
 * both keep them packed that way. Disabling kills the particles but keeps the reservation, which
 * goes back to the budget on destruction.
 */
#include "engine/particles/particle_emitter.h"

#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Only settings are copied. The pool, live count, birth carry and random state keep their
// defaults, since a copied pool would hold particles the budget never counted.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Behaviour(o), maxParticles(o.maxParticles), rate(o.rate), emitting(o.emitting), lifetime(o.lifetime),
      lifetimeSpread(o.lifetimeSpread), boxSize(o.boxSize), offset(o.offset), velocity(o.velocity),
      velocitySpread(o.velocitySpread), gravity(o.gravity), drag(o.drag), startSize(o.startSize),
      endSize(o.endSize), stretch(o.stretch), startColor(o.startColor), endColor(o.endColor), floorY(o.floorY),
      seed(o.seed) {} // a copy gets its own pool when it is first enabled

float ParticleEmitter::random01() {
    // xorshift32: cheap, and independent of the game's random source.
    uint32_t x = state_;
    // Zero would map to zero for ever here, so state_ must be nonzero before the first call;
    // ensurePool() sees to that.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state_ = x;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215/16777216 and
    // never reaches 1.
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::spawnOne(const glm::vec3& origin) {
    if (alive_ >= capacity()) return;
    Particle& p = pool_[size_t(alive_++)];
    auto signedRandom = [this] { return random01() * 2.0f - 1.0f; };
    // The signed random spans -1 to 1, so the half makes boxSize a full width: a boxSize.x of 4
    // gives births within 2 units either side.
    p.position = origin + offset +
                 glm::vec3(signedRandom() * boxSize.x, signedRandom() * boxSize.y, signedRandom() * boxSize.z) * 0.5f;
    p.velocity = velocity + glm::vec3(signedRandom() * velocitySpread.x, signedRandom() * velocitySpread.y,
                                      signedRandom() * velocitySpread.z);
    // A lifetime of 2 with a spread of 0.2 gives 1.6 to 2.4 seconds. The floor keeps the age /
    // lifetime divisions away from zero.
    p.lifetime = std::max(lifetime * (1.0f + signedRandom() * lifetimeSpread), 1e-3f);
    p.age = 0.0f;
}

void ParticleEmitter::ensurePool() {
    // Sized on first use rather than at enable, so a builder can set maxParticles after adding it.
    if (sized_) return;
    sized_ = true;
    // The grant may be smaller than maxParticles, even zero. As sized_ is already set, later
    // changes to maxParticles have no effect on this pool.
    pool_.resize(size_t(ParticleSystem::get().reserve(std::max(maxParticles, 0))));
    state_ = seed ? seed : 0x9e3779b9u;
}

void ParticleEmitter::emit(int count) {
    if (!object() || count <= 0) return;
    ensurePool();
    const glm::vec3 origin = transform().position();
    for (int i = 0; i < count && alive_ < capacity(); ++i) spawnOne(origin);
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Exponential decay makes the drag over a second the same however it is cut into frames: drag
    // 2 over 0.5 s leaves e^-1, about 37% of the speed.
    const float damping = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    // Dead particles swap with the last live one, so the live ones stay packed at the front.
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[size_t(i)];
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        if (p.age >= p.lifetime || p.position.y < floorY) {
            // The index stays put, because the particle just moved into this slot has not been
            // stepped yet.
            p = pool_[size_t(--alive_)];
            continue;
        }
        ++i;
    }
    if (!emitting || rate <= 0.0f) {
        carry_ = 0.0f;
        return;
    }
    // With rate 50 and dt 0.016 the carry reaches 0.8 and nothing is born; the next frame makes it
    // 1.6, which births one and keeps 0.6. Births follow the movement loop, so new particles start
    // at age zero, unmoved.
    carry_ += rate * dt;
    const int births = static_cast<int>(carry_);
    carry_ -= float(births);
    if (births > 0) emit(births);
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleEmitter::colorAt(const Particle& p) const {
    return Color::lerp(startColor, endColor, p.age / p.lifetime);
}

void ParticleEmitter::describe(Ops<ParticleEmitter>& ops) {
    ops.op("Clear", &ParticleEmitter::clear);
    ops.op("Emit", &ParticleEmitter::emit);
    ops.field("maxParticles", &ParticleEmitter::maxParticles, {0, ParticleSystem::kBudget});
    ops.field("rate", &ParticleEmitter::rate, {0, 1e6});
    ops.field("emitting", &ParticleEmitter::emitting);
    ops.field("lifetime", &ParticleEmitter::lifetime, {0.001, 1e6});
    ops.field("lifetimeSpread", &ParticleEmitter::lifetimeSpread, {0, 1});
    ops.field("boxSize", &ParticleEmitter::boxSize);
    ops.field("offset", &ParticleEmitter::offset);
    ops.field("velocity", &ParticleEmitter::velocity);
    ops.field("velocitySpread", &ParticleEmitter::velocitySpread);
    ops.field("gravity", &ParticleEmitter::gravity);
    ops.field("drag", &ParticleEmitter::drag, {0, 1e3});
    ops.field("startSize", &ParticleEmitter::startSize, {0, 1e3});
    ops.field("endSize", &ParticleEmitter::endSize, {0, 1e3});
    ops.field("stretch", &ParticleEmitter::stretch, {0, 1e3});
    ops.field("startColor", &ParticleEmitter::startColor);
    ops.field("endColor", &ParticleEmitter::endColor);
    ops.field("floorY", &ParticleEmitter::floorY);
}

void ParticleEmitter::onEnable() {
    ParticleSystem::get().add(this);
}

void ParticleEmitter::onDisable() {
    // A switched-off effect starts clean when it comes back (a dust puff, the rain of a level).
    alive_ = 0;
    carry_ = 0.0f;
    if (Engine::exists())
        if (auto* ps = Engine::current().findSystem<ParticleSystem>()) ps->remove(this);
}

void ParticleEmitter::onDestroy() {
    // Returns capacity(), the amount actually granted, not maxParticles. Clearing sized_ stops a
    // second call from returning it twice.
    if (!sized_ || !Engine::exists()) return;
    if (auto* ps = Engine::current().findSystem<ParticleSystem>()) ps->release(capacity());
    sized_ = false;
}

} // namespace eng
