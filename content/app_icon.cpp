/*
 * Supplies the icon at a requested pixel size, from the baked folder when a usable file is there
 * and otherwise painted on the spot.
 */
#include "content/app_icon.h"

#include "content/baked.h"
#include "content/menu/painter.h"

#include <filesystem>

namespace content {

eng::Bitmap paintAppIcon(int size) {
    using eng::Color;
    using glm::vec2;
    menu::Painter p(size, size, size <= 32 ? 8 : 4);
    // At size 32 u is 0.25, so the tile's corners at 4 and 124 land on 1 and 31; radii bypass at()
    // and need their own factor of u.
    const float u = float(size) / 128.0f; // drawn on a 128 grid
    auto at = [u](float x, float y) { return vec2(x * u, y * u); };
    p.roundedRect(at(4, 4), at(124, 124), 26 * u, Color::rgb8(40, 92, 170));
    p.rect(at(18, 104), at(110, 110), Color::rgb8(24, 52, 100)); // the road
    const Color white = Color::rgb8(246, 246, 240), amber = Color::rgb8(255, 176, 32);
    p.roundedRect(at(14, 50), at(80, 90), 14 * u, white); // the tank
    p.roundedRect(at(84, 40), at(116, 90), 8 * u, white); // the cab
    p.rect(at(14, 84), at(116, 94), white);               // the chassis
    p.rect(at(92, 48), at(110, 62), Color::rgb8(40, 92, 170)); // the cab's window
    for (float x : {32.0f, 62.0f, 100.0f}) {
        p.circle(at(x, 98), 12 * u, Color::rgb8(24, 52, 100));
        p.circle(at(x, 98), 7 * u, white);
    }
    // An oil drop on the tank.
    p.polygon({at(47, 52), at(57, 68), at(37, 68)}, amber);
    // At the triangle's base, y 68, this circle is about 9.7 units wide each side against the
    // base's 10, so the two join as one drop.
    p.circle(at(47, 72), 10.5f * u, amber);
    return p.bitmap();
}

std::string appIconPath(int size) {
    const std::string s = std::to_string(size);
    return "icons/hicolor/" + s + "x" + s + "/apps/tankline.png";
}

eng::Bitmap appIcon(int size) {
    if (!baked::folder().empty()) {
        const std::string path = baked::folder() + "/" + appIconPath(size);
        // A missing file, or one that loads as an empty bitmap, falls through to painting.
        if (std::filesystem::exists(path))
            if (eng::Bitmap b = eng::Bitmap::load(path); !b.empty()) return b;
    }
    return paintAppIcon(size);
}

} // namespace content
