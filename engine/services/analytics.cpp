#include "engine/services/analytics.h"

#include "engine/core/log.h"
#include "engine/storage/data_dir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <unistd.h>
#include <variant>
#include <vector>

namespace eng {
namespace {

struct Event {
    std::chrono::system_clock::time_point time;
    std::string name;
    std::variant<int, double, std::string> value;
};

struct State {
    std::mutex mutex;
    bool initialized = false;
    std::string runId;
    std::string path;
    std::vector<Event> pending;
    std::vector<std::string> spareNames; // with room, taken by the next events' names
    size_t dropped = 0;
    bool writeFailed = false; // said once until a write works again
    bool brokenLine = false;  // a failed write left a partial line at the end of the file
};

State& state() {
    static State s;
    return s;
}

// UTC with milliseconds, e.g. 2024-05-01T12:00:00.250Z.
std::string timestamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(millis));
    return text;
}

std::string newRunId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        const unsigned b = byte(device);
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

constexpr size_t kSpareEvents = 16;
constexpr size_t kNameRoom = 96;

void keepRoom(State& s) {
    s.pending.reserve(std::min(Analytics::kMaxPending, s.pending.size() + kSpareEvents));
    while (s.spareNames.size() < kSpareEvents) s.spareNames.emplace_back().reserve(kNameRoom);
}

template <class V>
void push(std::string_view name, V&& value) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.pending.size() >= Analytics::kMaxPending) {
        s.pending.erase(s.pending.begin());
        if (s.dropped++ == 0) log("analytics: too many unsent events; dropping the oldest");
    }
    std::string n;
    if (!s.spareNames.empty() && s.spareNames.back().capacity() >= name.size()) {
        n = std::move(s.spareNames.back());
        s.spareNames.pop_back();
    }
    n.assign(name);
    s.pending.push_back(Event{std::chrono::system_clock::now(), std::move(n), std::forward<V>(value)});
}

// Writes what it can; returns the number of bytes written (all of them unless errno is set).
size_t writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += size_t(n);
    }
    return done;
}

} // namespace

void Analytics::initialize() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialized) return;
    s.initialized = true;
    s.runId = newRunId();
    s.path = dataDir() + "/" + kFileName;
}

bool Analytics::initialized() {
    std::lock_guard lock(state().mutex);
    return state().initialized;
}

void Analytics::send(std::string_view name, int value) { push(name, value); }
void Analytics::send(std::string_view name, double value) { push(name, value); }
void Analytics::send(std::string_view name, std::string_view value) { push(name, std::string(value)); }

bool Analytics::flush() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    keepRoom(s);
    if (!s.initialized || s.pending.empty()) return true;
    // Ends a line left half-written by a failed flush, so every complete event stays one line.
    const size_t prefix = s.brokenLine ? 1 : 0;
    std::string lines(prefix, '\n');
    std::vector<size_t> ends; // where each event's line ends in `lines`
    ends.reserve(s.pending.size());
    for (const auto& e : s.pending) {
        nlohmann::json j = {{"time", timestamp(e.time)}, {"run", s.runId}, {"name", e.name}};
        std::visit([&](const auto& v) { j["value"] = v; }, e.value);
        // Replace: an event name from a scene might hold bytes that are not UTF-8.
        lines += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        lines += '\n';
        ends.push_back(lines.size());
    }
    // O_APPEND keeps each flush's lines together even when two runs share the folder.
    const int fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const size_t written = fd >= 0 ? writeAll(fd, lines) : 0;
    const std::string error = written == lines.size() ? "" : std::strerror(errno);
    if (fd >= 0) ::close(fd);
    // Events whose whole line reached the file are done, even when a later one failed.
    size_t done = 0;
    while (done < ends.size() && ends[done] <= written) ++done;
    s.pending.erase(s.pending.begin(), s.pending.begin() + long(done));
    if (written < lines.size()) {
        const size_t lastEnd = done == 0 ? prefix : ends[done - 1];
        s.brokenLine = written < prefix || written > lastEnd;
        if (!s.writeFailed) log("analytics: cannot write " + s.path + " (" + error + "); keeping events for later");
        s.writeFailed = true;
        return false;
    }
    s.brokenLine = false;
    s.writeFailed = false;
    return true;
}

void Analytics::shutdown() {
    flush();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.runId.clear();
    s.path.clear();
    s.pending.clear();
    s.dropped = 0;
    s.writeFailed = false;
}

std::string Analytics::runId() {
    std::lock_guard lock(state().mutex);
    return state().runId;
}

size_t Analytics::pending() {
    std::lock_guard lock(state().mutex);
    return state().pending.size();
}

} // namespace eng
