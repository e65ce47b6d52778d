#pragma once
// The HUD's procedural icons: white shapes on transparent pixels, so an image's colour tints them.
#include "engine/render/texture.h"

#include <memory>

namespace content::hud_icons {

/// A warning triangle with an exclamation mark cut out of it.
std::shared_ptr<eng::Sprite> warning();
/// Side views of the two vehicles the player switches between.
std::shared_ptr<eng::Sprite> truck();
std::shared_ptr<eng::Sprite> train();
/// A tick in a ring (machine ready).
std::shared_ptr<eng::Sprite> tick();
/// Two linked rings (implement mounted).
std::shared_ptr<eng::Sprite> link();
/// An oil drop (the objective banners' badge).
std::shared_ptr<eng::Sprite> drop();
/// The route checks ahead: a speed-limit ring, a turn arrow each way, a station sign.
std::shared_ptr<eng::Sprite> speedSign();
std::shared_ptr<eng::Sprite> turnRight();
std::shared_ptr<eng::Sprite> turnLeft();
std::shared_ptr<eng::Sprite> station();

} // namespace content::hud_icons
