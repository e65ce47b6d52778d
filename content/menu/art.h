#pragma once
// The menu's procedural art: the colours of its look, button and panel shapes, icons and the
// steering-mode button faces. Sprites are made once per process and shared.
#include "content/ui_kit.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace content::menu {

// The game's shared palette, with the shades the menu adds.
namespace palette {
using eng::Color;
inline constexpr Color panel = Color::rgb8(16, 26, 42, 232);
inline constexpr Color panelLight = Color::rgb8(36, 54, 80, 240);
inline constexpr Color card = Color::rgb8(28, 42, 64, 245);
inline constexpr Color dim = ui::palette::dim;
inline constexpr Color orange = ui::palette::primary;
inline constexpr Color blue = ui::palette::secondary;
inline constexpr Color green = ui::palette::good;
inline constexpr Color red = ui::palette::bad;
inline constexpr Color grey = Color::rgb8(92, 102, 118);
inline constexpr Color gold = Color::rgb8(255, 204, 48);
inline constexpr Color text = Color::rgb8(255, 255, 255);
inline constexpr Color textDim = Color::rgb8(196, 208, 226);
inline constexpr Color shadow = Color::rgb8(0, 0, 0, 150);
inline constexpr Color barBack = Color::rgb8(10, 16, 28, 220);
} // namespace palette

/// White shapes, tinted by an image's colour.
inline std::shared_ptr<eng::Sprite> roundedSprite() { return ui::roundedSprite(); } ///< nine-sliced, for panels and buttons
std::shared_ptr<eng::Sprite> pillSprite();    ///< fully rounded ends
std::shared_ptr<eng::Sprite> circleSprite();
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
