#pragma once
// CPU-side RGBA8 pixel buffer, rows top to bottom. Used for screenshots and texture sources.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/color.h"

namespace eng {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width * height * 4 bytes, row 0 is the top row.

    Bitmap() = default;
    Bitmap(int w, int h, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0; }
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// Number of distinct RGB values, stopping early once `limit` is reached (cheap "is it blank" test).
    int distinctColors(int limit = 1 << 30) const;
    void flipVertical();

    /// Writes a PNG; false (and a log line naming the path) when the file cannot be written.
    bool writePng(const std::string& path) const;
    /// Reads PNG/JPEG/TGA/BMP through stb_image; an empty image (and a log line) when it cannot.
    static Bitmap load(const std::string& path);
    /// Reads only the size from an image file's header; false when it is no image stb_image reads.
    static bool readSize(const std::string& path, int& width, int& height);
};

} // namespace eng
