#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// Bounds of a run: a week of game time, or as many frames at 60 a second.
inline constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;
inline constexpr uint64_t kMaxRunFrames = uint64_t(kMaxRunSeconds) * 60;
/// The largest level or train number the command line takes before the roster is read.
inline constexpr int kMaxRosterEntries = 10000;

struct Options {
    bool headless = false;
    bool render = false; // headless, but render offscreen
    std::optional<double> seconds;
    std::optional<uint64_t> frames;
    std::string dataDir;
    uint64_t seed = 1;
    std::string script;
    std::string dumpState;
    std::string scene;
    std::string screenshot;
    std::string ads = "ready"; // ready | none | absent
    double step = 1.0 / 60.0;
    bool autopilot = false;              // the game plays the running level itself
    bool autopilotIgnoresLimits = false; // ... driving the train flat out past every limit
    bool checkLevels = false;
    std::string levelsDir;       // read the level files from here instead of the built-in ones
    std::optional<int> level;    // 1..levels of the roster: start this level directly
    std::optional<int> train;    // 1..trains of the roster: with this train
    int width = 1280, height = 720; // the window's first size, or the offscreen picture's
    bool sizeGiven = false;         // --size was given (a window then opens at it, not at the saved size)
    std::string record; // write a replay of this run here
    std::string replay; // play this replay back headless (its options replace the others)
    std::string commandLine; // the arguments as given, for the log's run header
};

/// Parses the command line. Returns an exit code when the program should stop (help, bad option).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

} // namespace app
