/*
 * Parses hex colour text into a Color, answering magenta for a wrong length or a non-hex digit.
 */
#include "engine/render/color.h"

namespace eng {

Color Color::hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return {1, 0, 1, 1};
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255 for the six-digit form: "#ff8000" gives 255, 128, 0, 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return {1, 0, 1, 1};
        bytes[i] = hi * 16 + lo;
    }
    return rgb8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace eng
