#pragma once
// A development scene that shows every primitive mesh, a few materials, the ambient and sun
// lighting, each UI widget, a fade and a sound, so a change to the renderer can be judged in one look.
#include "engine/core/scene.h"

namespace content {
void buildGallery(eng::Scene& scene);
}
