#include "content/weather/rain.h"

#include "engine/particles/particle_emitter.h"

namespace content {

eng::Object* buildRain(eng::Object* carrier, int drops) {
    eng::Object* o = eng::createObject("Rain", carrier);
    // Ahead of the camera, where the drops are seen; the box itself stays level (world axes).
    o->transform.setLocalPosition({0.0f, 0.0f, 14.0f});
    auto* e = o->addComponent<eng::ParticleEmitter>();
    e->maxParticles = drops;
    // A drop falls for about 0.8 s: births per second make the pool's worth last that long.
    e->lifetime = 0.9f;
    e->lifetimeSpread = 0.1f;
    e->rate = float(drops) / 0.85f;
    e->boxSize = {36.0f, 4.0f, 30.0f};
    e->offset = {0.0f, 12.0f, 0.0f};
    e->velocity = {1.5f, -17.0f, 0.5f};
    e->velocitySpread = {0.4f, 2.0f, 0.4f};
    e->startSize = e->endSize = 0.035f;
    e->stretch = 18.0f;
    e->startColor = eng::Color::rgb8(214, 226, 240, 170);
    e->endColor = eng::Color::rgb8(214, 226, 240, 140);
    e->floorY = 0.0f;
    e->seed = 2024;
    return o;
}

} // namespace content
