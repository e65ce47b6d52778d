#pragma once
// The menu's procedural art: button and panel shapes, icons and the
// steering-mode button faces. Sprites are made once per process and shared.
#include "engine/render/color.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace content::menu {

/// White shapes, tinted by an image's colour (the kit has the rounded panel and the circle).
std::shared_ptr<eng::Sprite> pillSprite();    ///< fully rounded ends
std::shared_ptr<eng::Sprite> outlineSprite(); ///< nine-sliced rounded frame, for highlights

enum class Icon {
    Lock, Play, Video, Gear, Speaker, SpeakerMuted, Star, Grid, Power, ArrowLeft, ArrowRight, Back, Cart,
    Check, Close, Truck, Train, Road,
};
/// A white icon on transparency, 128 x 128.
std::shared_ptr<eng::Sprite> icon(Icon which);
/// The gold coin (coloured, not tinted).
std::shared_ptr<eng::Sprite> coinSprite();

/// The steering-mode button faces; their names are what the settings log.
std::shared_ptr<eng::Sprite> steeringSprite(bool tilt, bool selected);

} // namespace content::menu
