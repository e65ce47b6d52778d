#pragma once
// Whole small files read and written in one go, with the reason when that fails. Reading takes
// regular files of bounded size only: a device, a FIFO or a huge file is refused before a byte
// is read, so outside input can neither block the game nor exhaust its memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

/// Reads `path` into `out`. False, with `why` set, when it is not a regular file, is larger than
/// `maxBytes` or cannot be read.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* why);

/// Creates or truncates `path` and writes `bytes`. False, with `why` set (e.g. "No space left on
/// device"), when any part of that fails, the final close included.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* why);

} // namespace eng
