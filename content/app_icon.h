#pragma once
// The game's icon: a tanker truck on a dusk-blue tile with an oil drop. The bake step writes it in
// the desktop's icon sizes; the window shows it too.
#include "engine/render/bitmap.h"

#include <array>
#include <string>

namespace content {

/// The square sizes a desktop's hicolor icon theme looks for.
inline constexpr std::array<int, 7> kAppIconSizes = {16, 24, 32, 48, 64, 128, 256};

eng::Bitmap paintAppIcon(int size);

/// The baked icon of `size` (painted when the baked folder has none), e.g. for the window.
eng::Bitmap appIcon(int size);
/// Where the bake step puts the icon of `size` inside the baked folder: the hicolor theme's own
/// layout, so installing copies the folder as it is.
std::string appIconPath(int size);

} // namespace content
