#include "game/util/weather_change.h"

#include "game/level/level_manager.h"

void WeatherChange::onEnable() {
    const bool weather = Level_Manager::levels > 4;
    if (eng::Object* p = particle.get()) p->setActive(weather);
    if (!weather) return;
    // A renderer without a material at its index keeps its own.
    for (size_t i = 0; i < _renderers.size() && i < _materials.size(); ++i)
        if (eng::MeshRenderer* r = _renderers[i].get(); r && _materials[i]) r->material = _materials[i];
}
