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

namespace {

// The one texture every atlas keeps its glyphs in, packed in shelves of like heights. Small to
// begin with, a quarter as tall as wide (a screen's labels need a few shelves, and the texture is
// uploaded on the first frame); it grows taller when a glyph does not fit, up to 2048 pixels,
// and then starts over empty, every atlas with it.
struct GlyphTexture {
    static constexpr int kWidth = 512, kTallest = 2048;
    struct Shelf {
        int y, height, x;
    };
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int top = 1; // the first row below the shelves
    std::vector<FontAtlas*> users;
    uint64_t generation = 0; // bumped whenever glyphs move in the texture's coordinates

    GlyphTexture() {
        texture = std::make_shared<Texture>(kWidth, kWidth / 4, Color::white().withAlpha(0), "glyphs");
        texture->wrap = TextureWrap::Clamp;
        texture->mipmaps = false;
        // Glyphs are drawn a texel to a whole pixel, where linear filtering reads what nearest
        // does, only dearer.
        texture->filter = TextureFilter::Nearest;
    }
    // A place for a w x h glyph, a texel of gap around it; false when there is none.
    bool place(int w, int h, glm::ivec2& at) {
        if (w + 2 > kWidth) return false;
        for (Shelf& s : shelves)
            if (s.height >= h && s.height <= h + h / 4 + 1 && s.x + w + 1 <= kWidth) {
                at = {s.x, s.y};
                s.x += w + 1;
                return true;
            }
        if (top + h + 1 > texture->height()) return false;
        shelves.push_back({top, h, 1 + w + 1});
        at = {1, top};
        top += h + 1;
        return true;
    }
    // Room for more: twice as tall keeping what is there, or, at the tallest, empty again.
    void makeRoom() {
        ++generation;
        Bitmap& img = texture->editBitmap();
        if (img.height < kTallest) {
            Bitmap taller(img.width, img.height * 2, Color::white().withAlpha(0));
            std::memcpy(taller.pixels.data(), img.pixels.data(), img.pixels.size());
            img = std::move(taller);
            return;
        }
        img = Bitmap(img.width, img.height, Color::white().withAlpha(0));
        shelves.clear();
        top = 1;
        for (FontAtlas* a : users) a->forgetGlyphs();
    }
};

// Never freed: fonts held in statics give their atlases back at exit, after other statics go.
GlyphTexture& glyphTexture() {
    static auto* g = new GlyphTexture();
    return *g;
}

} // namespace

uint64_t glyphTextureGeneration() { return glyphTexture().generation; }

FontAtlas::~FontAtlas() { std::erase(glyphTexture().users, this); }

void FontAtlas::forgetGlyphs() {
    glyphs_.clear();
    ++epoch_;
}

FontAtlas::FontAtlas(const Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    const auto* info = &font.info_->info;
    scale_ = stbtt_ScaleForMappingEmToPixels(info, float(pixelSize));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = d * scale_;
    lineGap_ = g * scale_;
    GlyphTexture& shared = glyphTexture();
    texture_ = shared.texture;
    shared.users.push_back(this);
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    const auto* info = &font_.info_->info;
    int index = stbtt_FindGlyphIndex(info, int(cp));
    if (index == 0 && cp != 0xFFFD && cp > 32) {
        // Missing in the font: show the replacement mark rather than nothing.
        Glyph copy = glyph(0xFFFD);
        return glyphs_.emplace(cp, copy).first->second;
    }
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
    g.advance = adv * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, scale_, scale_, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // A glyph wider or taller than the texture could ever hold stays blank (it would make room
    // for ever).
    if (w + 2 > GlyphTexture::kWidth || h + 2 > GlyphTexture::kTallest) w = h = 0;
    if (w > 0 && h > 0) {
        GlyphTexture& shared = glyphTexture();
        glm::ivec2 at;
        while (!shared.place(w, h, at)) {
            const uint64_t epoch = epoch_;
            shared.makeRoom();
            if (epoch_ != epoch) return glyph(cp); // started over: this atlas's glyphs are gone too
        }
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info, bitmap.data(), w, h, w, scale_, scale_, index);
        Bitmap& img = texture_->editBitmap();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.pixels[((static_cast<size_t>(at.y) + y) * img.width + at.x + x) * 4 + 3] = bitmap[y * w + x];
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
