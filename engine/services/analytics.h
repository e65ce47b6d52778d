#pragma once
// Usage events. Each event becomes one JSON line {"time", "run", "name", "value"} in
// analytics.ndjson in the data folder. Events are buffered in memory and written by flush(),
// which the app calls at scene changes and at exit, so sending never touches the disk.
#include <string>
#include <string_view>

namespace eng {

class Analytics {
public:
    /// Starts the service: picks the run id and the file. Later calls do nothing. Events sent
    /// before it are kept and written by the first flush after it.
    static void initialize();
    static bool initialized();

    static void send(std::string_view name, int value);
    static void send(std::string_view name, double value);
    static void send(std::string_view name, std::string_view value);
    static void send(std::string_view name, const char* value) { send(name, std::string_view(value)); }

    /// Appends buffered events to the file. Does nothing before initialize(); when the file cannot
    /// be written the events stay buffered for the next flush. False on a write failure. It also
    /// makes room for the events to come (the app flushes at every scene change), so an event
    /// sent in the middle of a level allocates nothing.
    static bool flush();

    /// Flushes, then forgets the run (tests, or the end of the app).
    static void shutdown();

    /// The id shared by every event of this run ("" before initialize()).
    static std::string runId();
    /// Events waiting for the next flush.
    static size_t pending();

    static constexpr const char* kFileName = "analytics.ndjson";
    /// At most this many events wait in memory; beyond it the oldest are dropped.
    static constexpr size_t kMaxPending = 10000;
};

} // namespace eng
