/*
 * Sets up one particle emitter whose pool, birth rate and lifetime are matched so that the
 * snowfall never pauses.
 */
#include "content/weather/snow.h"

#include "engine/particles/particle_emitter.h"

namespace content {

eng::Object* buildSnow(eng::Object* carrier, int flakes) {
    eng::Object* o = eng::createObject("Snow", carrier);
    o->transform.setLocalPosition({0.0f, 0.0f, 14.0f});
    auto* e = o->addComponent<eng::ParticleEmitter>();
    e->maxParticles = flakes;
    // Flakes fall at about 1.5 m/s from 12 m: eight seconds in the air.
    e->lifetime = 8.0f;
    e->lifetimeSpread = 0.15f;
    // Just under the pool's limit: 1500 flakes give about 176 births a second, some 1410 alive
    // over 8 s.
    e->rate = float(flakes) / 8.5f;
    e->boxSize = {36.0f, 6.0f, 30.0f};
    e->offset = {0.0f, 9.0f, 0.0f};
    e->velocity = {0.4f, -1.5f, 0.2f};
    e->velocitySpread = {0.5f, 0.3f, 0.5f};
    e->startSize = e->endSize = 0.09f;
    e->startColor = e->endColor = eng::Color::rgb8(250, 252, 255, 230);
    e->floorY = 0.0f;
    e->seed = 1225;
    return o;
}

} // namespace content
