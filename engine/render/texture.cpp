/*
 * Fills and edits pixels on the CPU and copies them to GL only when a texture is asked for its
 * name. Each edit raises version_, and the upload, the mipmap levels and the opacity tables each
 * remember the version they were made from, so a mismatch means rebuilding that one; 0 stands for
 * none. Deferred pixels are made by settle(), which has to run before anything reads image_.
 * Sprites add a pixel rectangle and borders to a shared texture, and the procedural shapes at the
 * end paint a bitmap and wrap it that way.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl.h"

#include "engine/render/gl_context.h"

namespace eng {

Texture::Texture(Bitmap image, std::string n) : name(std::move(n)), image_(std::move(image)) {}
Texture::Texture(int width, int height, Color fill, std::string n)
    : name(std::move(n)), image_(width, height, fill) {}

Texture::~Texture() {
    // A name from an earlier context may by now belong to another texture, so it is deleted only
    // while its own context generation is current.
    if (id_ && generation_ == GlContext::generation() && GlContext::current()) glDeleteTextures(1, &id_);
}

std::shared_ptr<Texture> Texture::create(Bitmap image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    Bitmap img = Bitmap::load(path);
    if (img.empty()) return nullptr;
    auto slash = path.find_last_of('/');
    return create(std::move(img), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<Texture> Texture::deferred(int width, int height, std::function<Bitmap()> load, std::string name) {
    auto t = create(Bitmap(), std::move(name));
    // Until load_ runs, width() and height() answer from loadSize_; afterwards they give the size
    // of the bitmap it returned.
    t->load_ = std::move(load);
    t->loadSize_ = {width, height};
    return t;
}

void Texture::settle() const {
    if (!load_) return;
    // Moved out before the call, so load_ is already empty if the loader asks this texture for
    // anything, and its captures are freed on return. A moved-from function is not sure to be
    // empty, hence the explicit null.
    auto load = std::move(load_);
    load_ = nullptr;
    image_ = load();
}

const std::shared_ptr<Texture>& Texture::white() {
    static std::shared_ptr<Texture> t = [] {
        auto tex = std::make_shared<Texture>(1, 1, Color::white(), "white");
        tex->mipmaps = false;
        return tex;
    }();
    return t;
}

namespace {

// The next mipmap level: each texel the mean of the 2x2 it covers (the last row or column
// repeated where a side is odd).
Bitmap halve(const Bitmap& src) {
    // Sides round down but never below 1: 5x1 becomes 2x1, made from columns 0 to 3, and the index
    // clamps read row 0 twice.
    Bitmap out(std::max(src.width / 2, 1), std::max(src.height / 2, 1));
    const size_t stride = size_t(src.width) * 4;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* r0 = &src.pixels[size_t(std::min(2 * y, src.height - 1)) * stride];
        const uint8_t* r1 = &src.pixels[size_t(std::min(2 * y + 1, src.height - 1)) * stride];
        uint8_t* o = &out.pixels[size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x) {
            const size_t a = size_t(std::min(2 * x, src.width - 1)) * 4, b = size_t(std::min(2 * x + 1, src.width - 1)) * 4;
            // The 2 rounds to nearest: 255, 255, 255 and 254 give 1021 / 4 = 255, where plain
            // division would darken each level a little.
            for (int c = 0; c < 4; ++c) o[x * 4 + c] = uint8_t((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
    return out;
}

} // namespace

void Texture::prepareUpload() {
    settle();
    // Box-filtered on the CPU: glGenerateMipmap costs a shader compile per format on software
    // GL, hundreds of milliseconds on the first frame.
    if (!mipmapped() || image_.empty() || mipsVersion_ == version_) return;
    mips_.clear();
    // Runs down to 1x1: 8x2 gives 4x1, 2x1, 1x1. `level` may point into mips_, so halve() has to
    // finish before push_back moves the storage, and the step then points it at the new last
    // element.
    for (const Bitmap* level = &image_; level->width > 1 || level->height > 1; level = &mips_.back())
        mips_.push_back(halve(*level));
    mipsVersion_ = version_;
}

unsigned Texture::glTexture() {
    if (generation_ != GlContext::generation()) {
        id_ = 0; // made in a context that is gone; its name died with it
        // version_ starts at 1, so 0 forces a full upload and rules out the glTexSubImage2D path,
        // which needs storage that already exists.
        uploadedVersion_ = 0;
        generation_ = GlContext::generation();
    }
    settle();
    if (!id_) glGenTextures(1, &id_);
    // Bound even when nothing is uploaded, so the texture is left bound on the active unit.
    glBindTexture(GL_TEXTURE_2D, id_);
    if (uploadedVersion_ != version_ && !image_.empty()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows are stored top first; GL's t axis runs bottom-up, so v = 0 is the image's top row
        // as uploaded and UV helpers flip accordingly.
        const bool mips = mipmapped();
        if (!mips && uploadedW_ == image_.width && uploadedH_ == image_.height && uploadedVersion_ != 0) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image_.width, image_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            image_.pixels.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image_.pixels.data());
            uploadedW_ = image_.width;
            uploadedH_ = image_.height;
        }
        int levels = 0;
        if (mips) {
            // Does nothing if the levels for this version were already made ahead.
            prepareUpload();
            for (const Bitmap& level : mips_)
                glTexImage2D(GL_TEXTURE_2D, ++levels, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             level.pixels.data());
            // The swap frees the memory, which clear() would keep. With mipsVersion_ at 0, a later
            // upload filters the levels again.
            std::vector<Bitmap>().swap(mips_); // GL has its own copy now
            mipsVersion_ = 0;
        }
        // GL treats a mipmapped texture as incomplete if levels up to this maximum are missing, so
        // it must match what was uploaded: 0 without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
        // Filter and wrap reach GL only along with pixels, so a change to them after an upload
        // shows from the next one.
        GLint mag = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
        GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
        GLint wrapMode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
        uploadedVersion_ = version_;
    }
    return id_;
}

TexelArea Texture::texels(int x0, int y0, int x1, int y1) const {
    settle(); // asked about while it is drawn, which decodes it anyway
    const int w = image_.width, h = image_.height;
    if (image_.empty() || x0 < 0 || y0 < 0 || x1 >= w || y1 >= h || x1 < x0 || y1 < y0) return {};
    const size_t stride = size_t(w) + 1;
    if (tablesVersion_ != version_) {
        // The extra row and column of zeros at the top and left spare the sums any special case at
        // the image's edges.
        notOpaque_.assign(stride * (size_t(h) + 1), 0);
        notWhite_.assign(notOpaque_.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &image_.pixels[(size_t(y) * w + x) * 4];
                const size_t i = (y + 1) * stride + x + 1;
                // A texel that is not opaque also counts as tinted, so a white area is always an
                // opaque one.
                const uint32_t clear = p[3] != 255, tinted = clear || p[0] != 255 || p[1] != 255 || p[2] != 255;
                notOpaque_[i] = clear + notOpaque_[i - 1] + notOpaque_[i - stride] - notOpaque_[i - stride - 1];
                notWhite_[i] = tinted + notWhite_[i - 1] + notWhite_[i - stride] - notWhite_[i - stride - 1];
            }
        tablesVersion_ = version_;
    }
    auto sum = [&](const std::vector<uint32_t>& t) {
        // Four lookups whatever the area. For the single texel (2, 0) this is t[stride + 3] - t[3]
        // - t[stride + 2] + t[2].
        return t[(y1 + 1) * stride + x1 + 1] - t[y0 * stride + x1 + 1] - t[(y1 + 1) * stride + x0] + t[y0 * stride + x0];
    };
    return {sum(notOpaque_) == 0, sum(notWhite_) == 0};
}

std::shared_ptr<Sprite> Sprite::create(std::string name, std::shared_ptr<Texture> texture, glm::vec4 rect,
                                       glm::vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (rect.z <= 0 || rect.w <= 0) {
        rect = {0, 0, texture ? float(texture->width()) : 1.0f, texture ? float(texture->height()) : 1.0f};
    }
    s->texture = std::move(texture);
    s->rect = rect;
    s->border = border;
    return s;
}

glm::vec2 Sprite::uvAt(glm::vec2 p) const {
    const float tw = texture ? float(std::max(texture->width(), 1)) : 1.0f;
    const float th = texture ? float(std::max(texture->height(), 1)) : 1.0f;
    // Texture row 0 (top) sits at v = 0, so a point measured up from the sprite's bottom maps to
    // a smaller v the higher it is.
    return {(rect.x + p.x) / tw, (rect.y + rect.w - p.y) / th};
}

namespace sprites {
namespace {
// Distance is in pixels, negative inside: -0.5 gives 1, 0 gives a half, 0.5 gives 0.
float coverage(float dist) { return std::clamp(0.5f - dist, 0.0f, 1.0f); }
} // namespace

std::shared_ptr<Sprite> roundedRect(const std::string& name, int w, int h, int radius) {
    // At most half the shorter side, which also keeps the lower bound of the clamps below from
    // passing the upper one.
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    Bitmap img(w, h, Color::clear());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float cx = std::clamp(px, float(radius), float(w - radius));
            float cy = std::clamp(py, float(radius), float(h - radius));
            float d = std::hypot(px - cx, py - cy) - radius; // signed distance to the rounded outline
            // With radius 0 every distance is 0, which coverage() would turn into half alpha, so
            // square corners skip it.
            img.setPixel(x, y, Color::white().withAlpha(radius > 0 ? coverage(d) : 1.0f));
        }
    }
    auto tex = Texture::create(std::move(img), name);
    tex->wrap = TextureWrap::Clamp;
    tex->mipmaps = false;
    float b = float(radius);
    return Sprite::create(name, tex, {}, {b, b, b, b});
}

std::shared_ptr<Sprite> circle(const std::string& name, int diameter) {
    Bitmap img(diameter, diameter, Color::clear());
    float r = diameter * 0.5f;
    // The added 0.5 draws the edge half a pixel inside the bitmap, leaving room for its soft rim.
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x)
            img.setPixel(x, y, Color::white().withAlpha(coverage(std::hypot(x + 0.5f - r, y + 0.5f - r) - r + 0.5f)));
    auto tex = Texture::create(std::move(img), name);
    tex->wrap = TextureWrap::Clamp;
    return Sprite::create(name, tex);
}

std::shared_ptr<Sprite> verticalGradient(const std::string& name, int h, Color top, Color bottom) {
    Bitmap img(4, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, Color::lerp(top, bottom, h > 1 ? y / float(h - 1) : 0));
    auto tex = Texture::create(std::move(img), name);
    tex->wrap = TextureWrap::Clamp;
    tex->mipmaps = false;
    // Only the middle two of the four equal columns are used, so filtering at the sides still
    // reads the same colour.
    return Sprite::create(name, tex, {1, 0, 2, float(h)});
}

const std::shared_ptr<Sprite>& white() {
    static std::shared_ptr<Sprite> s = [] {
        auto tex = std::make_shared<Texture>(4, 4, Color::white(), "UISprite");
        tex->wrap = TextureWrap::Clamp;
        tex->mipmaps = false;
        return Sprite::create("UISprite", tex, {1, 1, 2, 2});
    }();
    return s;
}
} // namespace sprites

} // namespace eng
