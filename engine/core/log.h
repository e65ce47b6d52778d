#pragma once
// The engine log: plain text lines without levels. Kept in memory (tests read it back),
// echoed to stderr and appended to a log file once one is set. In the file every line starts
// with the seconds since the process started, and the file is kept to a bounded size across runs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void log(std::string_view line);
/// Makes room for the next lines (strings with room of their own), so that logging them in the
/// middle of a level allocates nothing; the engine calls it as each scene loads.
void keepLogRoom();

/// Every line logged since start or the last clearLog(), oldest first.
const std::vector<std::string>& logLines();
void clearLog();
/// True when some logged line contains `needle`.
bool logContains(std::string_view needle);

void setLogToStderr(bool on);

/// A log file past this size is moved aside to "<path>.1" (replacing the one before) and
/// started again, at opening and while a long run writes: the two together stay under twice it.
inline constexpr std::size_t kMaxLogFileBytes = 1u << 20;
/// Appends every later line to `path`, starting with `header` (one line per entry, in the file
/// only); an empty path closes the file. Returns false when it cannot be opened.
bool setLogFile(const std::string& path, const std::vector<std::string>& header = {},
                std::size_t maxBytes = kMaxLogFileBytes);

} // namespace eng
