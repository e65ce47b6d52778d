/*
 * Loads TrueType fonts, rasterises their glyphs on demand into one atlas texture per pixel size,
 * and lays out UTF-8 text as rectangles that refer to that atlas. Layout decodes the text, asks
 * the atlas for each glyph, breaks lines and then places them in the box. Asking for a glyph can
 * change the atlas: growing it keeps glyph positions, while starting it over discards them and
 * raises the epoch. Positions taken from an atlas therefore hold only while its epoch stays the
 * same.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <stb/stb_truetype.h>

#include "engine/core/log.h"

#ifndef TANKLINE_FONT_DIR
// Used when the build defines no directory; named() adds the slash after it.
#define TANKLINE_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace eng {

// stb's font info keeps a pointer into the file bytes, so data_ must stay alive and unmoved as
// long as this is used.
struct Font::Info {
    stbtt_fontinfo info;
};

// Defined here because destroying the owned Info needs its complete type.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("font: cannot open " + path);
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        f->data_.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(f->data_.data()), size);
        if (!in) f->data_.clear();
    }
    f->info_ = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (f->data_.empty() || offset < 0 || !stbtt_InitFont(&f->info_->info, f->data_.data(), offset)) {
        log("font: not a TrueType font: " + path);
        return nullptr;
    }
    // The name keeps its extension: "fonts/DejaVuSans.ttf" becomes "DejaVuSans.ttf".
    auto slash = path.find_last_of('/');
    f->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    return f;
}

std::shared_ptr<Font> Font::named(const std::string& stem) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    auto it = cache.find(stem);
    if (it != cache.end()) return it->second;
    auto f = load(std::string(TANKLINE_FONT_DIR) + "/" + stem + ".ttf");
    // A failed load is cached as null too, so a missing font is tried and logged once per stem.
    cache[stem] = f;
    return f;
}

std::shared_ptr<Font> Font::defaultFont(bool bold) { return named(bold ? "DejaVuSans-Bold" : "DejaVuSans"); }

FontAtlas& Font::atlas(int pixelSize) {
    // Clamped before the lookup, so sizes 2 and 4 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto& slot = atlases_[pixelSize];
    if (!slot) slot.reset(new FontAtlas(*this, pixelSize));
    return *slot;
}

FontAtlas::FontAtlas(const Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    const auto* info = &font.info_->info;
    // The pixel size is that of the em square, not the height from ascent to descent.
    scale_ = stbtt_ScaleForMappingEmToPixels(info, float(pixelSize));
    int a = 0, d = 0, g = 0;
    // Descent is normally negative, being below the baseline, which is why line heights subtract
    // it.
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = d * scale_;
    lineGap_ = g * scale_;
    // Small to begin with, a quarter as tall as wide: a label needs a dozen glyphs, a shelf or two,
    // and every atlas is uploaded on the first frame. It grows taller when a glyph does not fit.
    const int side = pixelSize <= 20 ? 128 : pixelSize <= 64 ? 256 : 512;
    // White with zero alpha: rasterising writes coverage into alpha alone, leaving the colour to
    // whoever draws the text.
    texture_ = std::make_shared<Texture>(side, side / 4, Color::white().withAlpha(0),
                                         font.name() + "@" + std::to_string(pixelSize));
    texture_->wrap = TextureWrap::Clamp;
    texture_->mipmaps = false;
    // Glyphs are drawn a texel to a whole pixel, where linear filtering reads what nearest does,
    // only dearer.
    texture_->filter = TextureFilter::Nearest;
}

// Packs glyphs left to right on shelves with a one-texel gap, so neighbours do not touch. In an
// atlas 128 wide, a 10-wide glyph at x = 1 moves the cursor to 12; at x = 120 it would need 131,
// so a new shelf begins below the tallest glyph of the current one.
bool FontAtlas::place(int w, int h, glm::ivec2& at) {
    const int W = texture_->width(), H = texture_->height();
    if (w + 2 > W) return false;
    if (shelfX_ + w + 1 > W) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    // Refusing leaves the cursor usable: once the atlas is taller, the same call succeeds on this
    // shelf without skipping another.
    if (shelfY_ + h + 1 > H) return false;
    at = {shelfX_, shelfY_};
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    const auto* info = &font_.info_->info;
    int index = stbtt_FindGlyphIndex(info, int(cp));
    // Excluding 0xFFFD ends the recursion when the font lacks the replacement mark as well. Codes
    // up to 32 are excluded so that control characters do not show as marks.
    if (index == 0 && cp != 0xFFFD && cp > 32) {
        // Missing in the font: show the replacement mark rather than nothing.
        Glyph copy = glyph(0xFFFD);
        // Missing characters share the mark's place in the atlas, so each costs a map entry and no
        // texels.
        return glyphs_.emplace(cp, copy).first->second;
    }
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
    g.advance = adv * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, scale_, scale_, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // A space has an empty box: it takes no atlas room and contributes only its advance.
    if (w > 0 && h > 0) {
        glm::ivec2 at;
        while (!place(w, h, at)) {
            // Grow the atlas (keeping what is there) up to 2048 pixels high, then start over empty.
            Bitmap& img = texture_->editBitmap();
            if (img.height < 2048) {
                Bitmap bigger(img.width, img.height * 2, Color::white().withAlpha(0));
                // The width is unchanged, so the old rows are a prefix of the new buffer and every
                // stored atlasPos stays right. That is why growing does not raise the epoch.
                std::memcpy(bigger.pixels.data(), img.pixels.data(), img.pixels.size());
                img = std::move(bigger);
            } else {
                img = Bitmap(img.width, img.height, Color::white().withAlpha(0));
                // References returned earlier by glyph() dangle from here on, and copied atlas
                // positions no longer match the texture; the raised epoch is how holders can tell.
                glyphs_.clear();
                shelfX_ = shelfY_ = 1;
                shelfH_ = 0;
                ++epoch_;
                return glyph(cp);
            }
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale_, scale_, index);
        Bitmap& img = texture_->editBitmap();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.pixels[((static_cast<size_t>(at.y) + y) * img.width + at.x + x) * 4 + 3] = bitmap[y * w + x];
        // Measured from the pen on the baseline with y pointing down, so a glyph rising above the
        // baseline has a negative y.
        g.offset = {float(x0), float(y0)};
        g.size = {float(w), float(h)};
        g.atlasPos = at;
    }
    return glyphs_.emplace(cp, g).first->second;
}

float FontAtlas::kerning(char32_t a, char32_t b) const {
    return stbtt_GetCodepointKernAdvance(&font_.info_->info, int(a), int(b)) * scale_;
}

// Depends on the atlas's current height: y = 20 is 0.625 in an atlas 32 high but 0.3125 once it
// has grown to 64. Compute these after the glyphs in use have been rasterised.
glm::vec4 FontAtlas::uv(const Glyph& g) const {
    const float W = float(texture_->width()), H = float(texture_->height());
    return {g.atlasPos.x / W, g.atlasPos.y / H, (g.atlasPos.x + g.size.x) / W, (g.atlasPos.y + g.size.y) / H};
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    decodeUtf8Into(s, out);
    return out;
}

void decodeUtf8Into(std::string_view s, std::u32string& out) {
    out.clear();
    // Each code point consumes at least one byte, so the byte count is always enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray
        // continuation byte gives 0 and becomes a replacement mark.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips one byte rather than the whole sequence, so a valid character inside it
            // survives: E2 82 41 gives two marks and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
}

namespace {
// A half-open range of code points; the newline or space that ended the line lies outside it.
struct Line {
    size_t begin, end;
    float width;
};

// Laying out runs whenever a text changes (a clock, a speed read-out): the scratch buffers and
// the layout's own glyph list keep their memory, so a changed text allocates nothing.
void layoutOnce(FontAtlas& atlas, std::string_view utf8, const TextLayoutOptions& o, TextLayout& out) {
    thread_local std::u32string text;
    thread_local std::vector<Line> lines;
    decodeUtf8Into(utf8, text);
    lines.clear();
    out.glyphs.clear();
    // Without wrapping the limit is merely huge, so the loop below needs no separate case.
    const float maxW = (o.wrap && o.width > 0) ? o.width : 1e30f;

    // Break into lines of code point ranges, wrapping at spaces (or inside words longer than a line).
    auto advanceOf = [&](size_t i) {
        float a = atlas.glyph(text[i]).advance;
        if (i + 1 < text.size()) a += atlas.kerning(text[i], text[i + 1]);
        return a;
    };
    size_t lineStart = 0;
    float x = 0;
    size_t lastSpace = std::u32string::npos;
    float widthAtSpace = 0;
    // Goes one past the end so the last line closes just as a newline would; empty text thus gives
    // one line of zero width.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.push_back({lineStart, i, x});
            lineStart = i + 1;
            x = 0;
            lastSpace = std::u32string::npos;
            continue;
        }
        float a = advanceOf(i);
        // Spaces never trigger a wrap and may hang past the limit. The width saved is the one
        // before the space.
        if (text[i] == U' ') {
            lastSpace = i;
            widthAtSpace = x;
        } else if (x + a > maxW && i > lineStart) {
            if (lastSpace != std::u32string::npos && lastSpace > lineStart) {
                // With glyphs 10 wide and a limit of 40, "ab cd" overflows at "d": "ab" is closed
                // with width 20, and "c" is measured again so the new line starts at 10.
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                x = 0;
                for (size_t k = lineStart; k < i; ++k) x += advanceOf(k);
            } else {
                // Breaks inside the word. The i > lineStart test above leaves at least one
                // character on each line, so a glyph wider than the box cannot stall the loop.
                lines.push_back({lineStart, i, x});
                lineStart = i;
                x = 0;
            }
            lastSpace = std::u32string::npos;
        }
        x += a;
    }

    const float lineH = atlas.lineHeight() * o.lineSpacing;
    // With ascent 15, descent -4 and line height 20, three lines take 19 + 40 = 59.
    const float blockH = lines.empty() ? 0 : atlas.ascent() - atlas.descent() + lineH * float(lines.size() - 1);
    float widest = 0;
    for (auto& l : lines) {
        // Trailing blanks do not count for alignment.
        float w = l.width;
        for (size_t k = l.end; k > l.begin && text[k - 1] == U' '; --k) w -= atlas.glyph(U' ').advance;
        l.width = w;
        widest = std::max(widest, w);
    }
    // Alignment values count through a 3 by 3 grid row by row: 5 is column 2, row 1, meaning right
    // and middle.
    const int col = static_cast<int>(o.align) % 3, row = static_cast<int>(o.align) / 3;
    const float boxW = o.width > 0 ? o.width : widest;
    const float boxH = o.height > 0 ? o.height : blockH;
    // A block taller than its box gets a negative top when centred or bottom-aligned, so it
    // overhangs.
    float top = row == 0 ? 0 : row == 1 ? (boxH - blockH) * 0.5f : boxH - blockH;
    top = std::round(top);

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float pen = col == 0 ? 0 : col == 1 ? (boxW - l.width) * 0.5f : boxW - l.width;
        pen = std::round(pen);
        const float baseline = std::round(top + atlas.ascent() + lineH * float(li));
        for (size_t i = l.begin; i < l.end; ++i) {
            const auto& g = atlas.glyph(text[i]);
            if (g.size.x > 0) {
                PlacedGlyph p;
                // Only the drawn position is rounded; pen keeps its fraction, so rounding errors
                // do not add up along the line.
                p.min = {std::round(pen) + g.offset.x, baseline + g.offset.y};
                p.max = p.min + g.size;
                p.atlasPos = g.atlasPos;
                p.atlasSize = g.size;
                out.glyphs.push_back(p);
            }
            // g is not used past this point, since advanceOf calls glyph() again.
            pen += advanceOf(i);
        }
    }
    out.size = {widest, blockH};
    out.lines = static_cast<int>(lines.size());
    out.atlasEpoch = atlas.epoch();
}

} // namespace

void layoutTextInto(FontAtlas& atlas, std::string_view utf8, const TextLayoutOptions& o, TextLayout& out) {
    // Rasterising a new glyph can rebuild a full atlas, which moves the glyphs placed before it.
    const uint64_t before = atlas.epoch();
    layoutOnce(atlas, utf8, o, out);
    if (atlas.epoch() != before) layoutOnce(atlas, utf8, o, out);
}

// Builds a new glyph list on each call; layoutTextInto reuses the caller's.
TextLayout layoutText(FontAtlas& atlas, std::string_view utf8, const TextLayoutOptions& o) {
    TextLayout out;
    layoutTextInto(atlas, utf8, o, out);
    return out;
}

} // namespace eng
