#pragma once
// The gameplay HUD: a canvas with the vHUDController and every widget it drives. Scene builders
// call buildHud() once; the level manager instantiates the damage-number template under `root`.
#include "engine/core/scene.h"

class vHUDController;

namespace content {

struct HudCanvas {
    eng::Object* root = nullptr;         ///< the canvas, which also carries the controller
    vHUDController* hud = nullptr;
    eng::Object* damageNumber = nullptr; ///< inactive template with a Hitpoint_Text
};

HudCanvas buildHud(eng::Scene& scene);

} // namespace content
