/*
 * Fills, edits and inspects an RGBA pixel buffer in memory, and moves it to and from image files.
 * The pixel at x, y starts at byte (y * width + x) * 4, so width, height and the length of pixels
 * must change together. Colours are stored by copying Color::packed(), whose low byte is red; on a
 * little-endian machine that gives the r, g, b, a byte order that pixel() and stb use. Failed
 * loads and writes are logged and show in the return value.
 */
#include "engine/render/bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"

namespace eng {

Bitmap::Bitmap(int w, int h, Color fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // The cast comes first so that the whole product is computed in size_t; 30000 x 30000 x 4
    // would overflow an int.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    uint32_t v = fill.packed();
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &v, 4);
}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color::rgb8(p[0], p[1], p[2], p[3]);
}

void Bitmap::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint32_t v = c.packed();
    std::memcpy(&pixels[(static_cast<size_t>(y) * width + x) * 4], &v, 4);
}

// Alpha is ignored. The limit is tested after an insert, so a non-empty image gives at least 1
// even for a limit of 0.
int Bitmap::distinctColors(int limit) const {
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        seen.insert(pixels[i] | (pixels[i + 1] << 8) | (pixels[i + 2] << 16));
        if (static_cast<int>(seen.size()) >= limit) break;
    }
    return static_cast<int>(seen.size());
}

void Bitmap::flipVertical() {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with height 5, rows 0 and 4 then 1 and 3 trade places, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[y * row];
        uint8_t* b = &pixels[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Bitmap::writePng(const std::string& path) const {
    if (empty()) {
        log("screenshot: nothing to write to " + path);
        return false;
    }
    // Encoded in memory and written here, where every write and the close are checked: the
    // encoder's own file writing ignores a full disk.
    std::string png;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) {
        log("screenshot: cannot encode the picture for " + path);
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Saved before fclose, which may overwrite errno; a close error replaces it only when the
    // write itself succeeded.
    int err = errno;
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) log("screenshot: cannot write " + path + " (" + std::strerror(err) + ")");
    return ok;
}

Bitmap Bitmap::load(const std::string& path) {
    Bitmap img;
    int n = 0;
    // The final 4 makes stb_image convert to four channels; n receives the file's own channel
    // count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!data) {
        log("image: cannot read " + path + " (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")");
        return {};
    }
    img.pixels.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

bool Bitmap::readSize(const std::string& path, int& w, int& h) {
    int n = 0;
    return stbi_info(path.c_str(), &w, &h, &n) != 0 && w > 0 && h > 0;
}

} // namespace eng
