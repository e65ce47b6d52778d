/*
 * Draws the menu's sprites from simple shapes and hands each out as a shared pointer. A request
 * goes through `cached`, which makes the sprite on first use, and for all but the pill through
 * `painted`, which turns a drawing routine into a texture. The name is the key in the cache and in
 * the baked pictures alike, so two different drawings must never share one. Coordinates are in the
 * painter's pixels, with y growing downwards.
 */
#include "content/menu/art.h"

#include "content/baked.h"
#include "content/menu/painter.h"
#include "content/ui_kit.h"

#include <cmath>
#include <functional>
#include <map>

namespace content::menu {

using eng::Color;
using glm::vec2;

namespace {

// The cache holds its own pointer, so a sprite lives on after the menu lets go of it. If `make`
// returns null, the entry stays empty and the next request tries again.
std::shared_ptr<eng::Sprite> cached(const std::string& name, const std::function<std::shared_ptr<eng::Sprite>()>& make) {
    static std::map<std::string, std::shared_ptr<eng::Sprite>> cache;
    auto& s = cache[name];
    if (!s) s = make();
    return s;
}

// A sprite of what `draw` paints on a `size` x `size` painter; baked when the project builds.
std::shared_ptr<eng::Sprite> painted(const std::string& name, int size, const std::function<void(Painter&)>& draw,
                                     glm::vec4 border = {0, 0, 0, 0}) {
    // `draw` is captured by copy, so the routine handed over doesn't depend on the caller's
    // function object staying alive.
    auto tex = baked::picture("menu_" + name, name, [size, draw] {
        Painter p(size, size);
        draw(p);
        return p.bitmap();
    });
    // Clamping keeps filtering at the border from mixing in pixels of the opposite edge.
    tex->wrap = eng::TextureWrap::Clamp;
    return eng::Sprite::create(name, tex, {0, 0, 0, 0}, border);
}

const Color W = Color::white();

// The two chevrons mirror each other about x = 64: 44 becomes 84, 100 becomes 28 and 70 becomes
// 58. A change to one needs the mirrored change in the other.
void drawArrow(Painter& p, bool right) {
    if (right) p.polygon({{44, 22}, {100, 64}, {44, 106}, {44, 84}, {70, 64}, {44, 44}}, W);
    else p.polygon({{84, 22}, {28, 64}, {84, 106}, {84, 84}, {58, 64}, {84, 44}}, W);
}

void drawTruck(Painter& p) {
    p.roundedRect({10, 44}, {78, 90}, 8, W);          // tank
    p.roundedRect({82, 34}, {118, 90}, 8, W);         // cab
    // Erasing cuts the cab window out of the white shape, so whatever lies behind the icon shows
    // through. The mode stays on until it is reset; without the reset the wheels would be erased
    // too.
    p.setErase(true);
    p.rect({90, 42}, {110, 58}, W);
    p.setErase(false);
    p.circle({30, 96}, 12, W);
    p.circle({62, 96}, 12, W);
    p.circle({100, 96}, 12, W);
}

void drawTrain(Painter& p) {
    p.roundedRect({14, 30}, {114, 88}, 12, W);
    p.setErase(true);
    p.rect({24, 40}, {52, 60}, W);
    p.rect({60, 40}, {88, 60}, W);
    p.setErase(false);
    p.rect({14, 92}, {114, 98}, W);
    p.circle({34, 102}, 10, W);
    p.circle({64, 102}, 10, W);
    p.circle({94, 102}, 10, W);
}

} // namespace

std::shared_ptr<eng::Sprite> pillSprite() {
    // The radius is half the side, so the corners meet and the ends are full half circles.
    return cached("pill", [] { return eng::sprites::roundedRect("pill", 64, 64, 32); });
}
std::shared_ptr<eng::Sprite> outlineSprite() {
    return cached("outline", [] {
        return painted(
            "outline", 64,
            [](Painter& p) {
                // The erased inner shape leaves a frame 6 pixels thick. The border of 20 is larger
                // than the corner radius of 18, so the curves lie wholly inside the corner pieces
                // and keep their form when the middle is stretched.
                p.roundedRect({0, 0}, {64, 64}, 18, W);
                p.setErase(true);
                p.roundedRect({6, 6}, {58, 58}, 13, W);
                p.setErase(false);
            },
            {20, 20, 20, 20});
    });
}

std::shared_ptr<eng::Sprite> icon(Icon which) {
    // Indexed by the enum's value, so the order must match Icon. A new icon needs its name at the
    // same position and a case below; without the case its picture stays blank.
    static const char* names[] = {"lock", "play", "video", "gear", "speaker", "speaker_muted", "star", "grid", "power",
                                  "arrow_left", "arrow_right", "back", "cart", "check", "close", "truck", "train", "road"};
    const std::string name = std::string("icon_") + names[int(which)];
    return cached(name, [which, name] {
        return painted(name, 128, [which](Painter& p) {
            switch (which) {
            case Icon::Lock: {
                // The body is painted over the lower part of the ring, which leaves only the
                // shackle's arch in view.
                p.ring({64, 52}, 30, 11, W);
                p.roundedRect({24, 56}, {104, 116}, 12, W);
                p.setErase(true);
                p.circle({64, 80}, 9, W);
                p.rect({59, 82}, {69, 100}, W);
                p.setErase(false);
                break;
            }
            case Icon::Play: p.polygon({{40, 24}, {108, 64}, {40, 104}}, W); break;
            case Icon::Video:
                p.roundedRect({12, 34}, {86, 94}, 12, W);
                p.polygon({{90, 64}, {118, 38}, {118, 90}}, W);
                break;
            case Icon::Gear: {
                // Eight teeth, 45 degrees apart, each a thick stroke from 30 to 52 pixels out. For
                // i = 2 the direction is (0, 1), so the stroke runs from (64, 94) to (64, 116).
                // The ring then joins them.
                for (int i = 0; i < 8; ++i) {
                    float a = float(i) * 3.14159265f / 4.0f;
                    vec2 d{std::cos(a), std::sin(a)};
                    p.line(vec2(64) + d * 30.0f, vec2(64) + d * 52.0f, 20, W);
                }
                p.ring({64, 64}, 42, 20, W);
                break;
            }
            case Icon::Speaker:
            // Both icons share the loudspeaker and differ only to its right: two bent strokes for
            // sound, or a cross for muted.
            case Icon::SpeakerMuted:
                p.rect({18, 46}, {46, 82}, W);
                p.polygon({{40, 46}, {74, 18}, {74, 110}, {40, 82}}, W);
                if (which == Icon::Speaker) {
                    p.line({88, 48}, {96, 64}, 9, W);
                    p.line({96, 64}, {88, 80}, 9, W);
                    p.line({102, 34}, {114, 64}, 9, W);
                    p.line({114, 64}, {102, 94}, 9, W);
                } else {
                    p.line({86, 46}, {118, 82}, 11, W);
                    p.line({118, 46}, {86, 82}, 11, W);
                }
                break;
            case Icon::Star: {
                std::vector<vec2> pts;
                // Ten points, 36 degrees apart, alternate between the outer radius 56 and the
                // inner 24. The first angle is -90 degrees, so the star begins with its tip at
                // (64, 12). The centre sits at 68 because the lower tips reach less far down than
                // the top one reaches up.
                for (int i = 0; i < 10; ++i) {
                    float a = -3.14159265f / 2 + float(i) * 3.14159265f / 5;
                    float r = (i % 2) ? 24.0f : 56.0f;
                    pts.push_back({64 + r * std::cos(a), 68 + r * std::sin(a)});
                }
                p.polygon(pts, W);
                break;
            }
            case Icon::Grid:
                // Tiles of 42 pixels in steps of 50: they cover 18 to 60 and 68 to 110, with a gap
                // of 8 and equal margins.
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        p.roundedRect({18.0f + i * 50.0f, 18.0f + j * 50.0f}, {60.0f + i * 50.0f, 60.0f + j * 50.0f}, 10, W);
                break;
            case Icon::Power:
                p.ring({64, 68}, 44, 13, W);
                // The gap is cut into the ring before the upright stroke is painted; in the other
                // order the erasing would take away most of the stroke.
                p.setErase(true);
                p.rect({46, 10}, {82, 50}, W);
                p.setErase(false);
                p.line({64, 14}, {64, 62}, 13, W);
                break;
            case Icon::ArrowLeft: drawArrow(p, false); break;
            case Icon::ArrowRight: drawArrow(p, true); break;
            case Icon::Back:
                p.polygon({{16, 64}, {62, 20}, {62, 46}, {112, 46}, {112, 82}, {62, 82}, {62, 108}}, W);
                break;
            case Icon::Cart:
                p.line({12, 26}, {30, 26}, 10, W);
                p.polygon({{28, 32}, {116, 32}, {104, 80}, {40, 80}}, W);
                p.circle({46, 102}, 11, W);
                p.circle({98, 102}, 11, W);
                break;
            case Icon::Check:
                // Both strokes share the point (52, 96), so the tick has no break at its bend.
                p.line({22, 66}, {52, 96}, 18, W);
                p.line({52, 96}, {108, 34}, 18, W);
                break;
            case Icon::Close:
                p.line({30, 30}, {98, 98}, 18, W);
                p.line({98, 30}, {30, 98}, 18, W);
                break;
            case Icon::Truck: drawTruck(p); break;
            case Icon::Train: drawTrain(p); break;
            case Icon::Road:
                // The road widens from 36 pixels at the top to 116 at the bottom, and the three
                // erased dashes widen with it, so it seems to run into the distance.
                p.polygon({{46, 8}, {82, 8}, {122, 120}, {6, 120}}, W);
                p.setErase(true);
                p.polygon({{61, 16}, {67, 16}, {68, 38}, {60, 38}}, W);
                p.polygon({{59, 52}, {69, 52}, {71, 80}, {57, 80}}, W);
                p.polygon({{56, 94}, {72, 94}, {74, 114}, {54, 114}}, W);
                p.setErase(false);
                break;
            }
        });
    });
}

std::shared_ptr<eng::Sprite> coinSprite() {
    return cached("coin", [] {
        return painted("coin", 128, [](Painter& p) {
            // Painted from the back to the front, as each disc covers the one before. The second
            // centre is 4 pixels higher and its radius 4 smaller, so the tops meet at y = 4 while
            // 8 pixels of dark rim show at the bottom, which gives the coin its thickness.
            p.circle({64, 64}, 60, Color::rgb8(196, 128, 12));
            p.circle({64, 60}, 56, Color::rgb8(255, 200, 40));
            p.circle({64, 60}, 42, Color::rgb8(240, 170, 20));
            p.circle({64, 58}, 38, Color::rgb8(255, 214, 70));
            // An oil drop on the face.
            p.polygon({{64, 30}, {82, 62}, {46, 62}}, Color::rgb8(200, 120, 10));
            // As wide as the triangle's base, from 46 to 82, so the two shapes join into one drop.
            p.circle({64, 68}, 18, Color::rgb8(200, 120, 10));
        });
    });
}

std::shared_ptr<eng::Sprite> steeringSprite(bool tilt, bool selected) {
    // Gives four names, from "TiltOn" to "DragOff", so each state is a picture of its own.
    const std::string name = std::string(tilt ? "Tilt" : "Drag") + (selected ? "On" : "Off");
    return cached(name, [tilt, selected, name] {
        return painted(name, 160, [tilt, selected](Painter& p) {
            const Color bg = selected ? ui::palette::primary : Color::rgb8(58, 66, 80);
            const Color fg = selected ? Color::white() : Color::rgb8(150, 158, 172);
            // A translucent shadow, painted first so that the plate hides all but 2 pixels at its
            // right and 6 below.
            p.roundedRect({4, 4}, {156, 156}, 26, Color::rgb8(0, 0, 0, 90));
            p.roundedRect({2, 0}, {154, 150}, 26, bg);
            if (selected) p.ring({78, 75}, 70, 5, Color::rgb8(255, 236, 190));
            if (!tilt) {
                // A finger dragging a wheel: a steering wheel with a curved arrow.
                p.ring({78, 72}, 44, 12, fg);
                p.rect({40, 66}, {116, 78}, fg);
                p.rect({72, 72}, {84, 114}, fg);
                p.polygon({{118, 26}, {140, 50}, {112, 52}}, fg);
            } else {
                // A phone held sideways and tipped.
                std::vector<vec2> phone;
                const float a = -0.35f;
                // `hx` and `hy` are half the phone's length and height, turned together by about
                // -20 degrees and so still at right angles. As y grows downwards, the right end
                // lies about 18 pixels above the centre.
                const vec2 c{78, 76}, hx{std::cos(a) * 54, std::sin(a) * 54}, hy{-std::sin(a) * 30, std::cos(a) * 30};
                phone = {c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy};
                p.polygon(phone, fg);
                // The screen uses the same turned axes, so its edges stay parallel to the phone's.
                // The two factors differ to keep the frame nearly even: about 12 pixels at the
                // ends and 11 along the sides. It is painted in the plate's colour, not erased, so
                // it looks like a hole without being one.
                const vec2 ix = hx * 0.78f, iy = hy * 0.62f;
                p.polygon({c - ix - iy, c + ix - iy, c + ix + iy, c - ix + iy}, bg);
                p.line({30, 132}, {126, 132}, 8, fg);
            }
        });
    });
}

} // namespace content::menu
