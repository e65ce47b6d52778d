/*
 * Takes log lines and sends each, under one mutex, to a bounded list in memory and, when enabled,
 * to stderr and a size-limited file. log() is the entry point, and the file receives lines once
 * setLogFile() has opened it. keepLogRoom() prepares strings ahead, so that short lines logged
 * later need no allocation in the list.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace eng {
namespace {
using Clock = std::chrono::steady_clock;

struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> spare; // with room, taken by the next lines
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::string path;
    std::size_t fileBytes = 0, maxBytes = kMaxLogFileBytes;
    const Clock::time_point start = Clock::now();
    ~LogState() {
        if (file) std::fclose(file);
    }
};
// A function-local static, so code running during static initialisation can log before this file's
// own globals are set up.
LogState& state() {
    static LogState s;
    return s;
}
// Memory is bounded so a long autopilot run cannot grow without limit.
constexpr size_t kMaxLines = 20000;
constexpr size_t kSpareLines = 32;
constexpr size_t kLineRoom = 96;
// Started with the process, so the seconds in the file count from its start.
[[maybe_unused]] const LogState& kStartClock = state();

// Opens the file for appending; one already at its bound is moved aside first.
bool openFile(LogState& s) {
    std::error_code ec;
    std::size_t size = std::filesystem::file_size(s.path, ec);
    if (ec) size = 0;
    if (size >= s.maxBytes) {
        std::filesystem::rename(s.path, s.path + ".1", ec);
        size = 0;
    }
    // ec is also set when the file does not exist yet, and "w" then simply creates it.
    s.file = std::fopen(s.path.c_str(), ec ? "w" : "a"); // a file that cannot move aside starts over
    s.fileBytes = size;
    return s.file != nullptr;
}

void writeFileLine(LogState& s, std::string_view line, bool stamped) {
    if (!s.file) return;
    // Checked before writing, so the file may pass its bound by up to one line. If reopening
    // fails, later lines still reach memory and stderr.
    if (s.fileBytes >= s.maxBytes) {
        std::fclose(s.file);
        s.file = nullptr;
        if (!openFile(s)) return;
    }
    char stamp[32];
    int n = 0;
    if (stamped) {
        const double t = std::chrono::duration<double>(Clock::now() - s.start).count();
        n = std::snprintf(stamp, sizeof stamp, "%10.3f ", t);
        std::fwrite(stamp, 1, size_t(n), s.file);
    }
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
    s.fileBytes += size_t(n) + line.size() + 1;
}
} // namespace

void log(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Dropping the oldest 10000 lines together means the costly shift comes once per 10000 lines
    // rather than for each.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    // A line longer than the spare's room gets a new string and leaves the spare for a shorter
    // one.
    if (!s.spare.empty() && s.spare.back().capacity() >= line.size()) {
        s.lines.push_back(std::move(s.spare.back()));
        s.spare.pop_back();
        s.lines.back().assign(line);
    } else {
        s.lines.emplace_back(line);
    }
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    writeFileLine(s, line, true);
}

void keepLogRoom() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.reserve(std::min(kMaxLines, s.lines.size() + kSpareLines));
    while (s.spare.size() < kSpareLines) s.spare.emplace_back().reserve(kLineRoom);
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

bool setLogFile(const std::string& path, const std::vector<std::string>& header, std::size_t maxBytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.maxBytes = maxBytes;
    // An empty path turns file logging off and counts as success.
    if (path.empty()) return true;
    if (!openFile(s)) return false;
    // Written directly because log() would lock the mutex already held here. A file started by a
    // later rollover does not get the header again.
    for (const std::string& line : header) writeFileLine(s, line, false);
    return true;
}

} // namespace eng
