#pragma once
// The engine log: plain text lines without levels. Kept in memory (tests read it back),
// echoed to stderr and appended to a log file once one is set.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void log(std::string_view line);

/// Every line logged since start or the last clearLog(), oldest first.
const std::vector<std::string>& logLines();
void clearLog();
/// True when some logged line contains `needle`.
bool logContains(std::string_view needle);

void setLogToStderr(bool on);
/// Appends every later line to `path`; an empty path closes the file. Returns false when it cannot be opened.
bool setLogFile(const std::string& path);

} // namespace eng
