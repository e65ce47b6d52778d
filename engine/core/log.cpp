/*
 * Sends each line to memory, then to stderr if enabled, then to the file if one is open. All
 * functions share one state, made on first use, and log() holds its mutex throughout so that lines
 * keep the same order in every output.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool toStderr = true;
    std::FILE* file = nullptr;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& state() {
    static LogState s;
    return s;
}
// Memory is bounded so a long autopilot run cannot grow without limit.
constexpr size_t kMaxLines = 20000;
} // namespace

void log(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Dropping the oldest 10000 at once means the remaining lines are shifted once per 10000
    // calls, not on each.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(line);
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line so that a crash does not lose buffered lines.
        std::fflush(s.file);
    }
}

const std::vector<std::string>& logLines() { return state().lines; }

void clearLog() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

bool logContains(std::string_view needle) {
    for (const auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void setLogToStderr(bool on) { state().toStderr = on; }

bool setLogFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so a failed open leaves no file set.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

} // namespace eng
