#pragma once
// Recorded runs. A recording holds what a run needs to be played again: the options that shape
// it, the saved values it started from, a fingerprint of the data files it read, and per frame
// the frame time, the input fed (only what changed) and the script's clicks. Played back
// headless, it reaches the same state dump byte for byte.
//
// The file is two lines: the recording as one line of JSON, then "checksum <hex>" over that line.
#include "app/build_info.h"
#include "app/options.h"
#include "engine/input/input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Which build and data a recording belongs to; a replay is refused when either differs.
inline constexpr int kReplayFormat = 2;
/// Name -> hash of every data file a run reads (the level files), as this build sees them now.
std::map<std::string, std::string> dataFingerprints();

/// FNV-1a, 64 bits, as 16 hex digits.
std::string hash64(std::string_view bytes);

class ReplayRecorder {
public:
    /// Starts a recording of a run with `opts` that begins from the store's current values.
    ReplayRecorder(std::string path, const Options& opts, const nlohmann::json& notice);
    /// Before each frame: the frame time and what was fed since the last one.
    void frame(double dt);
    /// A script step that acts like a player ("click PATH"), run before the next frame.
    void inputStep(const std::vector<std::string>& words) { actions_.push_back(words); }
    /// Writes the file; false with `why` set when it cannot.
    bool finish(std::string* why);

private:
    std::string path_;
    nlohmann::json header_;
    nlohmann::json frames_ = nlohmann::json::array();
    eng::InputFeed last_;
    uint64_t resets_;
    bool paused_ = false;
    std::vector<std::vector<std::string>> actions_;
};

class ReplayPlayer {
public:
    /// Reads and checks `path`: a damaged file or another build's is refused.
    bool load(const std::string& path, std::string* why);
    /// Refuses a replay recorded with other data files than the ones this run would read (call
    /// once the recorded levels folder is in place).
    bool checkData(std::string* why) const;
    /// The recorded run's options (headless), with `given`'s dump and screenshot files.
    Options options(const Options& given) const;
    /// Puts back what the recorded run started from: its saved values (into an empty store) and
    /// its screen size.
    void prepare() const;
    const nlohmann::json& notice() const { return header_["notice"]; }
    bool done() const { return next_ >= frames_.size(); }
    /// Feeds the next frame's input and clicks; returns its frame time. False with `why` when a
    /// recorded click no longer finds its target (the run has gone another way).
    bool nextFrame(double& dt, std::string* why);

private:
    std::string path_;
    nlohmann::json header_;
    nlohmann::json frames_;
    size_t next_ = 0;
    eng::InputFeed feed_;
    uint64_t resets_ = 0;
};

} // namespace app
