#pragma once
// TrueType fonts rasterised with stb_truetype, an atlas per pixel size. Glyphs are added on first
// use, so any UTF-8 text renders and repeated text costs no rasterising. Every atlas keeps its
// glyphs in one texture shared by all fonts and sizes, so a screen's text draws without changing
// texture (software GL pays for each change).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/texture.h"

namespace eng {

class Font;

class FontAtlas {
public:
    struct Glyph {
        glm::vec2 offset{0};  ///< bitmap top-left relative to the pen on the baseline, y down, pixels
        glm::vec2 size{0};    ///< bitmap size in pixels (0 for blanks)
        glm::ivec2 atlasPos{0};
        float advance = 0;
    };

    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } ///< negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    const Glyph& glyph(char32_t codepoint);
    float kerning(char32_t a, char32_t b) const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// UV rectangle (u0, v0, u1, v1) of a glyph in the atlas as it is now.
    glm::vec4 uv(const Glyph& g) const;
    /// Bumped when the atlas is rebuilt (glyph positions move).
    uint64_t epoch() const { return epoch_; }

    /// Drops every glyph (the shared texture started over empty) and bumps the epoch.
    void forgetGlyphs();

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

private:
    friend class Font;
    FontAtlas(const Font& font, int pixelSize);
    const Font& font_;
    int pixelSize_;
    float scale_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    uint64_t epoch_ = 0;
};

/// Bumped whenever the glyph texture grows or starts over: texture coordinates worked out before
/// then point at the wrong place.
uint64_t glyphTextureGeneration();

class Font {
public:
    ~Font();
    /// Loads a .ttf file; nullptr (and a log line) when it cannot be read.
    static std::shared_ptr<Font> load(const std::string& path);
    /// A font of the system font folder by file stem ("DejaVuSans", "DejaVuSans-Bold"), cached.
    static std::shared_ptr<Font> named(const std::string& stem);
    /// The UI font: DejaVu Sans, or its bold cut.
    static std::shared_ptr<Font> defaultFont(bool bold = false);

    const std::string& name() const { return name_; }
    /// The atlas for a size in pixels (clamped to 4..256), created on first use.
    FontAtlas& atlas(int pixelSize);

private:
    friend class FontAtlas;
    Font() = default;
    std::string name_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextLayoutOptions {
    float width = 0;   ///< box width in pixels; 0 = unbounded (no wrapping, aligned at x = 0)
    float height = 0;  ///< box height for vertical alignment; 0 = the text's own height
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

struct PlacedGlyph {
    glm::vec2 min{0}, max{0}; ///< box-local pixels, origin at the box's top-left, y down
    glm::ivec2 atlasPos{0};
    glm::vec2 atlasSize{0};
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    glm::vec2 size{0}; ///< extent of the laid-out block (widest line, all lines)
    int lines = 0;
    uint64_t atlasEpoch = 0;
};

/// Splits UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);
/// The same into `out`, reusing its memory.
void decodeUtf8Into(std::string_view text, std::u32string& out);
TextLayout layoutText(FontAtlas& atlas, std::string_view utf8, const TextLayoutOptions& options);
/// The same into `out`, reusing its glyph list's memory.
void layoutTextInto(FontAtlas& atlas, std::string_view utf8, const TextLayoutOptions& options, TextLayout& out);

} // namespace eng
