#pragma once
// Textures (RGBA8 pixels kept on the CPU, uploaded to the GPU on first use and again after a
// change) and sprites (a named rectangle of a texture, with optional nine-slice borders).
// Both are shared: every user of one sees its changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/bitmap.h"

namespace eng {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Repeat, Clamp };

/// What the texels of an area hold. White means opaque white, which samples as exactly 1.
struct TexelArea {
    bool opaque = false;
    bool white = false;
};

class Texture {
public:
    explicit Texture(Bitmap image, std::string name = {});
    Texture(int width, int height, Color fill, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> create(Bitmap image, std::string name = {});
    /// Loads an image file; nullptr (and a log line) when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path);
    /// A `width` x `height` texture whose pixels `load` makes the first time they are needed
    /// (drawn, read or edited), so a picture on a screen not yet shown costs nothing to open.
    static std::shared_ptr<Texture> deferred(int width, int height, std::function<Bitmap()> load,
                                             std::string name = {});
    /// A shared 1x1 white texture (what "no texture" samples as).
    static const std::shared_ptr<Texture>& white();

    std::string name;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;

    int width() const { return load_ ? loadSize_.x : image_.width; }
    int height() const { return load_ ? loadSize_.y : image_.height; }
    const Bitmap& image() const {
        settle();
        return image_;
    }
    /// Mutable pixels; the texture is re-uploaded before its next use.
    Bitmap& editBitmap() {
        settle();
        ++version_;
        return image_;
    }
    void setPixel(int x, int y, Color c) { editBitmap().setPixel(x, y, c); }

    /// GL texture name, uploading first if the pixels changed; needs a current GL context.
    unsigned glTexture();
    /// Makes what the next upload needs without GL (the pixels decoded, the smaller mipmap levels
    /// filtered), so another thread can do it ahead while nothing else uses the texture.
    void prepareUpload();

    /// The texels in columns x0..x1 and rows y0..y1 (inclusive, row 0 the top), which must lie in
    /// the image. Answered from tables built on first use and again after the pixels change.
    TexelArea texels(int x0, int y0, int x1, int y1) const;

private:
    void settle() const; // makes deferred pixels now
    bool mipmapped() const { return mipmaps && filter == TextureFilter::Linear; }

    mutable Bitmap image_;
    mutable std::function<Bitmap()> load_; // set while the pixels are deferred
    glm::ivec2 loadSize_{0};
    uint64_t version_ = 1;
    // Summed-area tables of the texels that are not opaque and not opaque white, (w+1) x (h+1).
    mutable std::vector<uint32_t> notOpaque_, notWhite_;
    mutable uint64_t tablesVersion_ = 0;
    std::vector<Bitmap> mips_; // levels 1.. of these pixels, made ahead of their upload
    uint64_t mipsVersion_ = 0;
    uint64_t uploadedVersion_ = 0;
    unsigned id_ = 0;
    uint32_t generation_ = 0;
    int uploadedW_ = 0, uploadedH_ = 0;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    /// Area of the texture in pixels: x, y from the texture's top-left, width, height.
    glm::vec4 rect{0, 0, 0, 0};
    /// Nine-slice borders in texture pixels: left, bottom, right, top.
    glm::vec4 border{0, 0, 0, 0};

    /// A sprite covering the whole texture when `rect` has no area.
    static std::shared_ptr<Sprite> create(std::string name, std::shared_ptr<Texture> texture,
                                          glm::vec4 rect = {0, 0, 0, 0}, glm::vec4 border = {0, 0, 0, 0});
    glm::vec2 size() const { return {rect.z, rect.w}; }
    /// UV of a point given in the sprite's own pixels from its bottom-left corner.
    glm::vec2 uvAt(glm::vec2 spritePixel) const;
};

/// Generic procedural sprites, white so an image's colour tints them.
namespace sprites {
/// Rounded rectangle `w` x `h` pixels with corner `radius`, sliced at the radius so it stretches cleanly.
std::shared_ptr<Sprite> roundedRect(const std::string& name, int w, int h, int radius);
/// Filled circle of `diameter` pixels with an anti-aliased edge.
std::shared_ptr<Sprite> circle(const std::string& name, int diameter);
/// Vertical gradient from `top` to `bottom` colour.
std::shared_ptr<Sprite> verticalGradient(const std::string& name, int h, Color top, Color bottom);
/// A solid white sprite (the default look of images without a sprite).
const std::shared_ptr<Sprite>& white();
} // namespace sprites

} // namespace eng
