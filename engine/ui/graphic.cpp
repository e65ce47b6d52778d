/*
 * Turns images and texts into textured quads, working from the frame that layout gave the element.
 * Colours are combined first, and an element that ends up fully transparent adds nothing. An image
 * is drawn as nine slices, as a partly filled quad or as one whole quad. A text keeps its glyph
 * layout in a cache, rebuilds it only when the cache's key no longer matches, and emits its quads
 * from there on each draw.
 */
#include "engine/ui/graphic.h"

#include "engine/render/screen.h"

#include <functional>
#include <algorithm>
#include <cmath>

namespace eng {
namespace {

Color finalColor(Color c, Color tint, float alpha) {
    Color out = c * tint;
    out.a *= alpha;
    return out;
}

// UV of a sprite (or the white texture) at a fraction of its area: (0,0) bottom-left.
glm::vec2 spriteUv(const Sprite* s, glm::vec2 t) {
    if (!s) return {0.5f, 0.5f};
    return s->uvAt({t.x * s->rect.z, t.y * s->rect.w});
}

} // namespace

void Image::populate(UiDrawList& out, const UiFrame& frame, float alpha, Color tint) {
    const Color c = finalColor(color, tint, alpha);
    if (c.a <= 0.0f) return;
    const Sprite* s = sprite ? sprite.get() : sprites::white().get();
    const auto& tex = s->texture ? s->texture : Texture::white();
    glm::vec2 mn = frame.screenMin(), mx = frame.screenMax();
    if (mx.x - mn.x <= 0 || mx.y - mn.y <= 0) return;

    // A sliced image without borders falls through and is drawn as one quad.
    if (type == ImageType::Sliced && s->border != glm::vec4(0)) {
        // Borders stay their size (in canvas units) while the middle stretches; shrunk to fit.
        const float k = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f);
        glm::vec4 b = s->border * k; // left, bottom, right, top
        // A mirrored element has a negative scale, but border widths must stay positive. A border
        // of 10 sprite pixels with multiplier 2 is 5 canvas units, or 7.5 screen pixels at scale
        // 1.5.
        glm::vec2 sc = glm::abs(frame.scale);
        float L = b.x * sc.x, B = b.y * sc.y, R = b.z * sc.x, T = b.w * sc.y;
        float w = mx.x - mn.x, h = mx.y - mn.y;
        if (L + R > w) {
            // Both borders shrink by one factor: 30 and 10 in a width of 20 become 15 and 5, which
            // leaves nothing for the middle.
            float f = w / (L + R);
            L *= f;
            R *= f;
        }
        if (B + T > h) {
            float f = h / (B + T);
            B *= f;
            T *= f;
        }
        const float xs[4] = {mn.x, mn.x + L, mx.x - R, mx.x};
        const float ys[4] = {mn.y, mn.y + B, mx.y - T, mx.y};
        const glm::vec2 sz = s->size();
        const float us[4] = {0, s->border.x, sz.x - s->border.z, sz.x};
        const float vs[4] = {0, s->border.y, sz.y - s->border.w, sz.y};
        UiRect slices[9];
        int n = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // An absent border or a squeezed-out middle adds no quad, so n can end below nine.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                glm::vec2 uv0 = s->uvAt({us[i], vs[j]}), uv1 = s->uvAt({us[i + 1], vs[j + 1]});
                slices[n++] = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {uv0.x, uv0.y, uv1.x, uv1.y}};
            }
        out.addRects(tex, {slices, size_t(n)}, c);
        return;
    }

    glm::vec2 t0{0, 0}, t1{1, 1};
    if (type == ImageType::Filled) {
        const float a = std::clamp(fillAmount, 0.0f, 1.0f);
        if (a <= 0) return;
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Quad and texture range are cut by the same fraction, so the sprite is uncovered, not
        // squeezed. At 0.25 of a width of 200 the quad keeps its left 50 pixels with u from 0 to
        // 0.25, or its right 50 with u from 0.75 to 1.
        if (fillOrigin == 0) {
            t1[axis] = a;
            mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * a;
        } else {
            t0[axis] = 1 - a;
            mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * a;
        }
    } else if (preserveAspect && s->rect.z > 0 && s->rect.w > 0) {
        const float want = s->rect.z / s->rect.w;
        const float w = mx.x - mn.x, h = mx.y - mn.y;
        const glm::vec2 mid = (mn + mx) * 0.5f;
        // For a 2:1 sprite a box of 300 by 100 is too wide, so the height rules and the quad
        // becomes 200 by 100.
        glm::vec2 half = w / h > want ? glm::vec2(h * want, h) * 0.5f : glm::vec2(w, w / want) * 0.5f;
        mn = mid - half;
        mx = mid + half;
    }
    glm::vec2 uv0 = spriteUv(s, t0), uv1 = spriteUv(s, t1);
    out.addRect(tex, mn, mx, {uv0.x, uv0.y, uv1.x, uv1.y}, c);
}

FontAtlas* Text::atlasFor(int pixelSize) {
    std::shared_ptr<Font> f = font ? font : Font::defaultFont(bold);
    if (!f) return nullptr;
    return &f->atlas(pixelSize);
}

void Text::populate(UiDrawList& out, const UiFrame& frame, float alpha, Color tint) {
    const Color c = finalColor(color, tint, alpha);
    if (c.a <= 0.0f || text.empty()) return;
    const glm::vec2 mn = frame.screenMin(), mx = frame.screenMax();
    const glm::vec2 box = mx - mn;
    const float scale = std::abs(frame.scale.y);
    const bool wrap = horizontalOverflow == TextOverflow::Wrap;
    std::shared_ptr<Font> f = font ? font : Font::defaultFont(bold);
    if (!f) return;

    auto fits = [&](const TextLayout& l) { return l.size.y <= box.y + 0.5f && l.size.x <= box.x + 0.5f; };
    // Laid out straight into the cache, whose buffers keep their memory from change to change.
    auto build = [&](int px) {
        TextLayoutOptions o;
        o.width = box.x;
        o.height = box.y;
        o.align = alignment;
        o.wrap = wrap;
        o.lineSpacing = lineSpacing;
        layoutTextInto(f->atlas(px), text, o, cache_.layout);
        return std::cref(cache_.layout);
    };

    const int floorPx = std::clamp(int(std::lround(float(minPixelSize) * Screen::pixelRatio())), 4, 256);
    // With pixel ratio 2 a minimum of 11 gives a floor of 22, so font size 24 on a canvas scaled
    // by 0.5 is raised from 12 to 22.
    const int wantPx = std::clamp(int(std::lround((bestFit ? maxSize : fontSize) * scale)), floorPx, 256);
    // pixelSize is 0 until the first layout and is tested before the epoch, so no atlas is
    // requested at size 0.
    const bool same = cache_.text == text && cache_.box == box && cache_.align == alignment && cache_.wrap == wrap &&
                      cache_.lineSpacing == lineSpacing && cache_.font == f.get() && cache_.pixelSize > 0 &&
                      (bestFit ? cache_.floorPx == floorPx : cache_.pixelSize == wantPx) &&
                      cache_.epoch == f->atlas(cache_.pixelSize).epoch();
    if (!same) {
        int px = wantPx;
        const TextLayout& l = build(px);
        if (bestFit && !fits(l)) {
            // Estimate from the overshoot, then step down to the first size that fits.
            const int minPx = std::clamp(int(std::lround(minSize * scale)), floorPx, px);
            // The height of wrapped text falls roughly with the square of its size, hence the
            // root: at 40 pixels and twice the box's height, k is 0.5 and the guess 28. The loop
            // below stops at minPx even if the text still overflows.
            float k = std::min(l.size.x > 0 && !wrap ? box.x / l.size.x : 1.0f, l.size.y > 0 ? box.y / l.size.y : 1.0f);
            int guess = std::clamp(int(px * std::sqrt(std::max(k, 0.01f))), minPx, px);
            px = guess;
            build(px);
            while (px > minPx && !fits(l)) build(--px);
        }
        cache_.text = text;
        cache_.box = box;
        cache_.align = alignment;
        cache_.wrap = wrap;
        cache_.lineSpacing = lineSpacing;
        cache_.font = f.get();
        cache_.pixelSize = px;
        cache_.floorPx = floorPx;
        cache_.epoch = f->atlas(px).epoch();
    }
    FontAtlas& atlas = f->atlas(cache_.pixelSize);
    const auto& tex = atlas.texture();
    const float W = float(tex->width()), H = float(tex->height());
    // Whole pixels keep glyph edges sharp.
    const glm::vec2 origin{std::round(mn.x), std::round(mx.y)};
    auto emit = [&](glm::vec2 offset, Color col) {
        for (const auto& g : cache_.layout.glyphs) {
            // Glyph positions run downwards from the box's top edge while screen y points up, so y
            // is subtracted and min and max change places.
            glm::vec2 a{origin.x + g.min.x + offset.x, origin.y - g.max.y + offset.y};
            glm::vec2 b{origin.x + g.max.x + offset.x, origin.y - g.min.y + offset.y};
            glm::vec4 uv{g.atlasPos.x / W, (g.atlasPos.y + g.atlasSize.y) / H, (g.atlasPos.x + g.atlasSize.x) / W,
                         g.atlasPos.y / H};
            out.addGlyph(tex, a, b, uv, col);
        }
    };
    // Drawn first so that the text covers it. The shadow fades with the text's alpha.
    if (shadowColor.a > 0) {
        Color sc = shadowColor;
        sc.a *= c.a;
        emit(glm::round(shadowOffset * scale), sc);
    }
    emit({0, 0}, c);
}

} // namespace eng
