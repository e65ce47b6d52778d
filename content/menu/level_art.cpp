/*
 * Paints the level previews from flat shapes on a 640 x 360 canvas and takes a level's card texts
 * from the catalogue. Small helpers draw one kind of object at a time, and the scene functions
 * stack them from back to front, since a later shape covers an earlier one. levelPreview picks the
 * scene by index, hands the painting to baked::picture and keeps the sprite in a static cache.
 * Details that look random come from fixed seeds, so a scene comes out the same whenever it is
 * painted.
 */
#include "content/menu/level_art.h"

#include "content/baked.h"
#include "content/levels/level_catalogue.h"
#include "content/menu/painter.h"

#include <cmath>
#include <vector>

namespace content::menu {

using eng::Color;
using glm::vec2;

namespace {

constexpr float W = 640, H = 360;

// The gradient runs 2 units past the horizon so that ground painted later can overlap it: in the
// desert scene the sky ends at 232 and the ground begins at 228.
void sky(Painter& p, Color top, Color horizon, float horizonY) { p.gradient({0, 0}, {W, horizonY + 2}, top, horizon); }

// Fills the area from a wavy ridge down to the bottom edge. The two sine factors span 0.2 to 1 and
// 0.4 to 1, so the ridge stays between baseY - amp and baseY - 0.08 * amp: base 200 with amp 60
// gives 140 to 195.2. The samples lie 20 units apart.
void hills(Painter& p, float baseY, float amp, float freq, float phase, Color c) {
    std::vector<vec2> pts{{0, H}};
    for (int i = 0; i <= 32; ++i) {
        float x = W * float(i) / 32.0f;
        pts.push_back({x, baseY - amp * (0.6f + 0.4f * std::sin(x * freq + phase)) * (0.7f + 0.3f * std::sin(x * freq * 2.7f))});
    }
    pts.push_back({W, H});
    p.polygon(pts, c);
}

// `x` is the left edge. The lid is an ellipse centred on the top edge, so the tank rises 0.12 * w
// above groundY - h, which is 8.4 units for a width of 70.
void storageTank(Painter& p, float x, float groundY, float w, float h, Color c) {
    p.rect({x, groundY - h}, {x + w, groundY}, c);
    p.ellipse({x + w * 0.5f, groundY - h}, {w * 0.5f, w * 0.12f}, Color::lerp(c, Color::white(), 0.35f));
    p.rect({x, groundY - h * 0.55f}, {x + w, groundY - h * 0.5f}, Color::lerp(c, Color::black(), 0.15f));
}

void tower(Painter& p, float x, float groundY, float w, float h, Color c) {
    p.rect({x, groundY - h}, {x + w, groundY}, c);
    // Bands start 10 below the top and stop 6 above the ground. For the 110 high tower on ground
    // 236 they lie at 136, 152 and so on to 216; the next, 232, is past the limit of 230.
    for (float y = groundY - h + 10; y < groundY - 6; y += 16) p.rect({x - 3, y}, {x + w + 3, y + 3}, Color::lerp(c, Color::black(), 0.25f));
}

void flare(Painter& p, float x, float groundY, float h) {
    p.rect({x, groundY - h}, {x + 4, groundY}, Color::rgb8(90, 90, 96));
    p.ellipse({x + 2, groundY - h - 9}, {6, 11}, Color::rgb8(255, 150, 30));
    p.ellipse({x + 2, groundY - h - 6}, {3, 6}, Color::rgb8(255, 230, 120));
}

void tankerTruck(Painter& p, float x, float groundY, float s, Color cab, Color tank) {
    // Side view facing right; `x` is the rear.
    p.roundedRect({x, groundY - 30 * s}, {x + 70 * s, groundY - 8 * s}, 10 * s, tank);
    p.rect({x + 6 * s, groundY - 20 * s}, {x + 64 * s, groundY - 17 * s}, Color::lerp(cab, Color::black(), 0.1f));
    p.roundedRect({x + 72 * s, groundY - 34 * s}, {x + 92 * s, groundY - 8 * s}, 3 * s, cab);
    p.rect({x + 80 * s, groundY - 31 * s}, {x + 90 * s, groundY - 22 * s}, Color::rgb8(60, 90, 130));
    p.rect({x, groundY - 10 * s}, {x + 92 * s, groundY - 6 * s}, Color::rgb8(40, 40, 46));
    for (float wx : {12.0f, 26.0f, 82.0f}) {
        p.circle({x + wx * s, groundY - 5 * s}, 6 * s, Color::rgb8(30, 30, 34));
        p.circle({x + wx * s, groundY - 5 * s}, 2.5f * s, Color::rgb8(190, 190, 196));
    }
}

// Sleepers go first so that the two rails lie over them. The rails take the first and last 30
// percent of the thickness, 1.8 units apiece at a thickness of 6.
void rails(Painter& p, float y, float thickness) {
    for (float x = 0; x < W; x += 14) p.rect({x, y - 2}, {x + 7, y + thickness + 2}, Color::rgb8(110, 82, 56));
    p.rect({0, y}, {W, y + thickness * 0.3f}, Color::rgb8(170, 172, 180));
    p.rect({0, y + thickness * 0.7f}, {W, y + thickness}, Color::rgb8(150, 152, 160));
}

// The frame sticks out 2 * s beyond both ends of the body, 68 * s in total, and callers space the
// wagons by it: at scale 1.4 a frame is 95.2 long and the next wagon stands 96 further on.
void tankWagon(Painter& p, float x, float railY, float s, Color c) {
    p.roundedRect({x, railY - 30 * s}, {x + 64 * s, railY - 9 * s}, 10 * s, c);
    p.rect({x + 28 * s, railY - 34 * s}, {x + 36 * s, railY - 29 * s}, Color::lerp(c, Color::black(), 0.3f));
    p.rect({x - 2 * s, railY - 10 * s}, {x + 66 * s, railY - 7 * s}, Color::rgb8(40, 40, 44));
    for (float wx : {8.0f, 18.0f, 46.0f, 56.0f}) p.circle({x + wx * s, railY - 4 * s}, 4.5f * s, Color::rgb8(36, 36, 40));
}

void locomotive(Painter& p, float x, float railY, float s, Color c, Color stripe) {
    // Faces right; `x` is the rear.
    p.rect({x, railY - 36 * s}, {x + 62 * s, railY - 10 * s}, c);
    p.rect({x + 62 * s, railY - 44 * s}, {x + 84 * s, railY - 10 * s}, c);
    p.rect({x + 66 * s, railY - 40 * s}, {x + 80 * s, railY - 30 * s}, Color::rgb8(60, 90, 130));
    p.rect({x + 84 * s, railY - 26 * s}, {x + 94 * s, railY - 10 * s}, c);
    p.rect({x, railY - 24 * s}, {x + 94 * s, railY - 20 * s}, stripe);
    p.rect({x - 2 * s, railY - 11 * s}, {x + 96 * s, railY - 7 * s}, Color::rgb8(40, 40, 44));
    for (float wx : {10.0f, 22.0f, 70.0f, 82.0f}) p.circle({x + wx * s, railY - 4 * s}, 5 * s, Color::rgb8(36, 36, 40));
}

void station(Painter& p, float x, float groundY, float w) {
    p.rect({x, groundY - 10}, {x + w, groundY}, Color::rgb8(170, 160, 146));
    p.polygon({{x - 10, groundY - 46}, {x + w + 10, groundY - 46}, {x + w, groundY - 60}, {x, groundY - 60}}, Color::rgb8(150, 40, 36));
    // Posts stand a third of the inner width apart: for a width of 140 they are 8, 49.3, 90.7 and
    // 132 from the left. `w` has to be well above 16, because at 16 the step becomes zero and the
    // loop would not end.
    for (float px = x + 8; px < x + w; px += (w - 16) / 3) p.rect({px, groundY - 46}, {px + 5, groundY - 10}, Color::rgb8(80, 80, 86));
    p.roundedRect({x + w * 0.35f, groundY - 58}, {x + w * 0.65f, groundY - 50}, 3, Color::rgb8(240, 240, 240));
}

void skyline(Painter& p, float groundY, Color building, Color window, int seed, bool lit) {
    float x = 0;
    unsigned r = unsigned(seed);
    // Turns 15 bits of the generator state into a value from 0 to 1, both ends included. Unsigned
    // overflow wraps, so one seed gives one fixed street.
    auto rnd = [&r] {
        r = r * 1103515245u + 12345u;
        return float((r >> 16) & 0x7fff) / 32767.0f;
    };
    while (x < W) {
        float w = 30 + rnd() * 40, h = 50 + rnd() * 120;
        Color c = Color::lerp(building, Color::white(), rnd() * 0.15f);
        p.rect({x, groundY - h}, {x + w, groundY}, c);
        // A building 30 wide and 50 high gets window columns at 5, 14 and 23 and rows at 8, 20 and
        // 32. Without `lit` no random number is drawn here, so the flag also changes the buildings
        // that follow from the same seed.
        for (float wy = groundY - h + 8; wy < groundY - 8; wy += 12)
            for (float wx = x + 5; wx < x + w - 6; wx += 9)
                if (!lit || rnd() > 0.45f) p.rect({wx, wy}, {wx + 4, wy + 6}, window);
        x += w + 2 + rnd() * 6;
    }
}

void paintRefinery(Painter& p) {
    sky(p, Color::rgb8(70, 140, 220), Color::rgb8(200, 228, 248), 210);
    p.circle({540, 60}, 26, Color::rgb8(255, 246, 210));
    hills(p, 216, 26, 0.012f, 1.0f, Color::rgb8(126, 170, 110));
    p.rect({0, 214}, {W, H}, Color::rgb8(150, 184, 104));
    storageTank(p, 30, 236, 70, 54, Color::rgb8(230, 232, 236));
    storageTank(p, 110, 236, 56, 42, Color::rgb8(214, 218, 224));
    tower(p, 180, 236, 22, 110, Color::rgb8(176, 180, 188));
    tower(p, 210, 236, 16, 80, Color::rgb8(160, 164, 172));
    flare(p, 240, 236, 96);
    p.rect({20, 226}, {260, 230}, Color::rgb8(120, 124, 132));
    // Road sweeping from the refinery to the station.
    p.polygon({{0, 300}, {200, 262}, {640, 250}, {640, 282}, {220, 292}, {0, 340}}, Color::rgb8(86, 90, 98));
    for (int i = 0; i < 8; ++i) {
        // The dashes climb 50 units per unit of t, but past t = 0.4 the added term cuts that to
        // 20: the first dash lies at (30, 318), the fifth at (320, 296).
        float t = float(i) / 8.0f;
        float x = 30 + t * 580, y = 318 - t * 50 + (t > 0.4f ? (t - 0.4f) * 30 : 0);
        p.rect({x, y}, {x + 30, y + 3}, Color::rgb8(240, 230, 200));
    }
    station(p, 470, 250, 140);
    tankerTruck(p, 250, 290, 1.3f, Color::rgb8(204, 40, 34), Color::rgb8(214, 219, 226));
}

void paintStations(Painter& p) {
    sky(p, Color::rgb8(96, 166, 232), Color::rgb8(214, 236, 250), 200);
    for (float cx : {120.0f, 400.0f}) {
        p.ellipse({cx, 70}, {46, 16}, Color::rgb8(255, 255, 255, 230));
        p.ellipse({cx + 30, 62}, {30, 14}, Color::rgb8(255, 255, 255, 230));
    }
    hills(p, 200, 60, 0.01f, 0.3f, Color::rgb8(104, 156, 92));
    hills(p, 240, 40, 0.018f, 2.0f, Color::rgb8(124, 178, 96));
    p.rect({0, 262}, {W, H}, Color::rgb8(138, 186, 96));
    p.rect({0, 276}, {W, 300}, Color::rgb8(150, 140, 126));
    station(p, 40, 278, 130);
    rails(p, 286, 6);
    tankWagon(p, 200, 288, 1.4f, Color::rgb8(40, 42, 48));
    tankWagon(p, 296, 288, 1.4f, Color::rgb8(40, 42, 48));
    locomotive(p, 392, 288, 1.4f, Color::rgb8(196, 34, 30), Color::rgb8(240, 226, 190));
}

void paintLongHaul(Painter& p) {
    sky(p, Color::rgb8(70, 60, 140), Color::rgb8(250, 170, 90), 230);
    p.circle({470, 190}, 40, Color::rgb8(255, 214, 120));
    // Mesas.
    p.polygon({{40, 230}, {70, 150}, {180, 150}, {210, 230}}, Color::rgb8(170, 90, 60));
    p.polygon({{380, 230}, {400, 176}, {470, 176}, {500, 230}}, Color::rgb8(150, 80, 56));
    // Starts 2 units above the feet of the mesas at 230, which hides their flat lower edges.
    p.rect({0, 228}, {W, H}, Color::rgb8(214, 156, 96));
    p.rect({0, 284}, {W, 306}, Color::rgb8(176, 130, 90));
    rails(p, 292, 6);
    tankWagon(p, 0, 294, 1.2f, Color::rgb8(230, 230, 234));
    tankWagon(p, 82, 294, 1.2f, Color::rgb8(230, 230, 234));
    tankWagon(p, 164, 294, 1.2f, Color::rgb8(230, 230, 234));
    tankWagon(p, 246, 294, 1.2f, Color::rgb8(230, 230, 234));
    locomotive(p, 330, 294, 1.2f, Color::rgb8(28, 76, 168), Color::rgb8(250, 204, 34));
    for (float x : {560.0f, 600.0f}) {
        p.rect({x, 240}, {x + 6, 280}, Color::rgb8(60, 110, 60));
        p.rect({x - 10, 252}, {x + 16, 258}, Color::rgb8(60, 110, 60));
    }
}

void paintCity(Painter& p, bool night) {
    if (night) {
        sky(p, Color::rgb8(10, 14, 40), Color::rgb8(60, 50, 110), 230);
        // The fixed start value keeps the stars in place. They fall within 640 x 150, and the moon
        // and skyline painted afterwards cover those behind them.
        unsigned r = 7;
        for (int i = 0; i < 60; ++i) {
            r = r * 1103515245u + 12345u;
            float x = float((r >> 8) % 640), y = float((r >> 20) % 150);
            p.circle({x, y}, 1.2f, Color::rgb8(255, 255, 230));
        }
        p.circle({520, 60}, 22, Color::rgb8(240, 240, 220));
        skyline(p, 236, Color::rgb8(30, 34, 60), Color::rgb8(255, 214, 110), 11, true);
        p.rect({0, 234}, {W, H}, Color::rgb8(36, 40, 52));
    } else {
        sky(p, Color::rgb8(90, 160, 226), Color::rgb8(220, 236, 248), 230);
        skyline(p, 236, Color::rgb8(120, 140, 168), Color::rgb8(190, 220, 240), 3, false);
        p.rect({0, 234}, {W, H}, Color::rgb8(120, 170, 96));
    }
    const Color road = night ? Color::rgb8(50, 52, 60) : Color::rgb8(88, 92, 100);
    p.rect({0, 246}, {W, 272}, road);
    for (float x = 10; x < W; x += 60) p.rect({x, 258}, {x + 28, 261}, Color::rgb8(240, 230, 200));
    tankerTruck(p, 380, 270, 1.15f, night ? Color::rgb8(242, 188, 28) : Color::rgb8(34, 88, 186),
                night ? Color::rgb8(66, 70, 78) : Color::rgb8(244, 246, 250));
    p.rect({0, 300}, {W, 322}, night ? Color::rgb8(56, 52, 50) : Color::rgb8(150, 140, 126));
    rails(p, 308, 6);
    tankWagon(p, 40, 310, 1.2f, Color::rgb8(40, 42, 48));
    tankWagon(p, 122, 310, 1.2f, Color::rgb8(40, 42, 48));
    locomotive(p, 206, 310, 1.2f, night ? Color::rgb8(34, 34, 38) : Color::rgb8(196, 34, 30),
               night ? Color::rgb8(206, 164, 60) : Color::rgb8(240, 226, 190));
    // Painted last because it is translucent and has to tint the ground and track already drawn
    // ahead of the locomotive.
    if (night) p.polygon({{328, 296}, {420, 280}, {420, 312}}, Color::rgb8(255, 240, 170, 90)); // headlight beam
}

} // namespace

// The coins add the entry's reward to the fixed mission pay: a reward of 300 would give 1000. The
// index goes to the catalogue as it is, without the clamp used by levelPreview.
LevelCard levelCard(int index) {
    const levels::LevelEntry& e = levels::catalogue().at(index);
    return {e.title, e.objective, kMissionCoins + e.reward};
}

// Returns the cached sprite if there is one, otherwise makes and stores it. Indices outside the
// range are clamped, so -1 gives the first preview and 9 the last. The cache is filled without a
// lock, so calls belong on one thread.
std::shared_ptr<eng::Sprite> levelPreview(int index) {
    static std::array<std::shared_ptr<eng::Sprite>, kMenuLevels> cache;
    index = std::clamp(index, 0, kMenuLevels - 1);
    auto& s = cache[size_t(index)];
    if (s) return s;
    const std::string name = "LevelPreview" + std::to_string(index + 1);
    // The lambda captures the clamped index, so the default case can only mean index 4, the city
    // by night.
    auto tex = baked::picture("menu_" + name, name, [index] {
        Painter p(int(W), int(H), 2);
        switch (index) {
        case 0: paintRefinery(p); break;
        case 1: paintStations(p); break;
        case 2: paintLongHaul(p); break;
        case 3: paintCity(p, false); break;
        default: paintCity(p, true); break;
        }
        return p.bitmap();
    });
    // With a repeating wrap, filtering at the border would mix in colour from the opposite edge of
    // the picture.
    tex->wrap = eng::TextureWrap::Clamp;
    s = eng::Sprite::create(name, tex);
    return s;
}

} // namespace content::menu
