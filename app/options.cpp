/*
 * Turns the command line into an Options by way of CLI11. Flags and strings are bound straight to
 * the fields, while numbers arrive as text and pass through parseNumber, which refuses anything
 * malformed or out of range. The picture size is checked during the parse but split into width and
 * height only after it succeeds. parseOptions returns nothing when the run should go on, otherwise
 * the exit code; after a refused line some fields may already be written, so use them only when it
 * returned nothing.
 */
#include "app/options.h"

#include "app/build_info.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace app {
namespace {

// Streams drop trailing zeros, so a bound of 0.001 reads "0.001" where std::to_string would give
// "0.001000". Integers take the exact path, and UINT64_MAX prints in full.
template <class T>
std::string show(T v) {
    if constexpr (std::is_integral_v<T>) return std::to_string(v);
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads the whole of `text` as a T: no sign on unsigned numbers, nothing left over, no overflow,
// nothing infinite or NaN; then [lo, hi]. The message names the range, CLI11 adds the option.
template <class T>
T parseNumber(const std::string& name, const std::string& text, T lo, T hi) {
    T v{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character that does not fit, so "12x" read as an integer
    // leaves ptr short of the end and is refused. A leading space or plus sign is refused too.
    bool ok = ec == std::errc() && ptr == end && !text.empty();
    // from_chars accepts "inf" and "nan", and a NaN would slip through the range test below
    // because both comparisons are false.
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(v);
    if (!ok || v < lo || v > hi)
        throw CLI::ValidationError(name, "expected a number from " + show(lo) + " to " + show(hi) +
                                             ", got \"" + text + "\"");
    return v;
}

// Every number on the command line goes through here, so none reaches the game unchecked.
template <class T, class Target>
CLI::Option* addNumber(CLI::App& cli, const std::string& name, Target& target, T lo, T hi, const std::string& help) {
    // Registered as a string option so that CLI11 converts nothing itself. The callback runs
    // during the parse, after this function has returned: it copies the name and bounds but refers
    // to the target, which must still exist then. T comes from the two bounds, which must
    // therefore have the same type; the target may differ, such as an optional that stays empty
    // when the option is not given.
    return cli.add_option_function<std::string>(
                  name, [&target, name, lo, hi](const std::string& s) { target = parseNumber<T>(name, s, lo, hi); },
                  help)
        ->type_name(std::is_floating_point_v<T> ? "NUMBER" : "INT");
}

} // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Tankline: drive the tanker truck and the oil train through ten levels."};
    cli.set_version_flag("--version", versionLine(), "Print the name, version and commit of this build and exit");
    cli.add_flag("--headless", o.headless, "Run without a window, GPU or sound device, with a fixed step");
    cli.add_flag("--render", o.render, "With --headless: render offscreen (for screenshots)");
    addNumber(cli, "--seconds", o.seconds, 1e-3, kMaxRunSeconds, "Stop after this many seconds of game time");
    addNumber(cli, "--frames", o.frames, uint64_t(1), kMaxRunFrames, "Stop after this many frames");
    // A CLI11 check passes by returning an empty string; any other text is the error shown.
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress, the log and analytics")
        ->check([](const std::string& v) { return v.empty() ? std::string("an empty folder name is not a folder") : ""; });
    addNumber(cli, "--seed", o.seed, uint64_t(0), UINT64_MAX, "Seed of the random source");
    cli.add_option("--script", o.script, "Play the timed input of this script file");
    cli.add_option("--dump-state", o.dumpState, "Write the game state as JSON to this file at exit");
    cli.add_option("--scene", o.scene, "Start in this scene instead of build index 0");
    cli.add_option("--screenshot", o.screenshot, "Write the last rendered frame to this PNG at exit");
    cli.add_option("--ads", o.ads, "Rewarded videos: ready, none (never ready) or absent (no ad service)")
        ->check(CLI::IsMember({"ready", "none", "absent"}));
    CLI::Option* autopilot =
        cli.add_flag("--autopilot", o.autopilot, "The game plays the running level by itself (a demo when windowed)");
    cli.add_flag("--autopilot-ignores-limits", o.autopilotIgnoresLimits,
                 "With --autopilot: drive the train flat out, past every speed limit")
        ->needs(autopilot);
    addNumber(cli, "--step", o.step, 0.001, 0.5, "Headless fixed frame step in seconds");
    cli.add_flag("--check-levels", o.checkLevels, "Check the level files, print each problem, exit 1 on any");
    cli.add_option("--levels-dir", o.levelsDir, "Read the level files from this folder")->check(CLI::ExistingDirectory);
    // How many levels and trains there are is the roster's: checked once the level files are known.
    addNumber(cli, "--level", o.level, 1, kMaxRosterEntries, "Start this level (1..10 as shipped) directly");
    addNumber(cli, "--train", o.train, 1, kMaxRosterEntries, "Drive this train (1..4 as shipped)");
    // The option below writes into this local, so it has to outlive cli.parse.
    std::string size;
    cli.add_option("--size", size, "Window or offscreen picture size, WIDTHxHEIGHT (default 1280x720)")
        ->type_name("WxH")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // `rest` is there to catch leftovers: "800x600" fills three fields, "800x600p" fills
            // four and "800x" only two, so anything but three is refused.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x')
                return "expected WIDTHxHEIGHT, e.g. 800x600";
            if (w < 320 || w > 7680 || h < 240 || h > 4320) return "width 320..7680 and height 240..4320";
            return {};
        });
    cli.add_option("--record", o.record, "Write what this run needs to be played again to this file");
    // The loop below sees only the options registered so far. A new option has to be added above
    // it, or it would be accepted together with --replay.
    CLI::Option* replay = cli.add_option("--replay", o.replay,
                                         "Play a recorded run back headless (it brings its own options)");
    // A replay is the recorded run: only where its dump and picture go may be chosen.
    for (CLI::Option* other : cli.get_options())
        if (other != replay && other->get_name() != "--help" && other->get_name() != "--version" &&
            other->get_name() != "--headless" &&
            other->get_name() != "--dump-state" &&
            other->get_name() != "--screenshot")
            replay->excludes(other);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; every refused command line exits 1.
        return cli.exit(e) == 0 ? 0 : 1;
    }
    // Arguments are joined with single spaces and no quoting, so one that contains a space can't
    // be told from two. That will do for the log header, but not for parsing again.
    for (int i = 1; i < argc; ++i) o.commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    // The check above has already accepted the text, so both numbers are read: "640x480" sets
    // width 640 and height 480. Without --size all three fields keep their defaults.
    if (!size.empty()) o.sizeGiven = std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height) == 2;
    return std::nullopt;
}

} // namespace app
