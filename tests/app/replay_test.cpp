/*
 * Runs the game as a separate process to record a session, replays the recording in a second
 * process and compares the state dumps the two write. A recording is one line of JSON followed by
 * a checksum line, and the tests read that first line directly to inspect or alter its frames. The
 * second test spoils a good recording in several ways, or edits a level file it was made with, and
 * expects exit code 1 with a telling message. Each test keeps its files in its own temporary
 * folder.
 */
#include "app/replay.h"
#include "engine/render/gl_context.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

namespace {

using testing_support::readFile;
using testing_support::runTankline;
using testing_support::TempFolder;
using testing_support::writeFile;

// Input on many frames: the throttle swept, steering keys held and let go, taps, menu clicks.
std::string busyScript() {
    std::string s = "wait 0.2\nclick MenuCanvas/Screens/Main/Settings\nwait 0.3\nclick MenuCanvas/Screens/Settings/Back\n";
    for (int i = 0; i < 25; ++i) {
        // The value stays within -0.9 and 0.9 and differs from pass to pass: i = 0 gives 0, i = 4
        // gives sin(1.6) * 0.9, about 0.9.
        s += "axis Vertical " + std::to_string(std::sin(i * 0.4) * 0.9) + "\n";
        // Down at i = 0, 3, 6 and so on, up on the two passes between. The last pass, i = 24,
        // leaves d held while the script goes on to Play.
        s += i % 3 == 0 ? "key down d\n" : "key up d\n";
        if (i % 7 == 0) s += "key tap h\n"; // the horn: Space would press the focused button
        s += "wait 0.25\n"; // at least one frame even at the longest window frame
    }
    return s + "click MenuCanvas/Screens/Main/Play\nwait 1\naxis Vertical off\nwait 0.2\nquit\n";
}

TEST(Replay, ARecordedRunPlaysBackToTheSameDumpByteForByte) {
    TempFolder t;
    writeFile(t / "busy.txt", busyScript());
    const std::string busy = " --scene MainMenu --script " + t / "busy.txt";
    struct Mode {
        const char* name;
        std::string env; // the window loop on SDL's offscreen driver: wall-clock frame times
        bool windowed;
        std::string args;
    } modes[] = {{"headless", "", false, busy},
                 {"window", "SDL_VIDEODRIVER=offscreen ", true, busy},
                 // the autopilot presses the briefing's OK and drives: input on most frames
                 {"autopilot", "", false, " --level 1 --autopilot --frames 900"}};
    // The modes share recorded.json and replayed.json, each overwriting the last, but have their
    // own recording and data folder.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        if (m.windowed && !eng::GlContext::offscreenAvailable()) {
            std::cout << "no offscreen GL context here: the windowed recording is not tried\n";
            // Goes on to the next mode, where GTEST_SKIP would leave the whole test and lose the
            // autopilot run.
            continue;
        }
        const std::string rec = t / (std::string(m.name) + ".replay");
        // The environment setting must stand before the program's name, so its string ends in a
        // space.
        const std::string cmd = m.env + TANKLINE_BIN + std::string(m.windowed ? "" : " --headless") +
                                " --seed 5 --data-dir " + t / m.name + m.args + " --record " + rec + " --dump-state " + t / "recorded.json" + " 2>/dev/null >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // No seed, scene or script is passed here: the run has to get them from the recording.
        auto r = runTankline("--replay " + rec + " --dump-state " + t / "replayed.json");
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string recorded = readFile(t / "recorded.json");
        EXPECT_EQ(readFile(t / "replayed.json"), recorded);
        // Two equal dumps prove little if both runs stopped in the wrong scene, so the scene is
        // checked too.
        EXPECT_NE(recorded.find(m.args == busy ? "\"scene\": \"MainMenu\"" : "\"scene\": \"Gameplay\""),
                  std::string::npos);

        // The recording carries varying frame times in a window and input on many frames.
        const std::string text = readFile(rec);
        auto body = nlohmann::json::parse(text.substr(0, text.find('\n')));
        std::set<double> dts;
        int withInput = 0;
        for (const auto& f : body["frames"]) {
            dts.insert(f["dt"].get<double>());
            // A frame without input holds only its dt, so more than one member means input was
            // recorded.
            withInput += f.size() > 1;
        }
        // Checks both ways: a window must give differing frame times, a headless run exactly one.
        EXPECT_EQ(dts.size() > 1, m.windowed);
        EXPECT_GT(withInput, 20);
    }
}

// Rewrites a recording's body and signs it again, as a different build would have written it.
void resign(const std::string& path, const std::function<void(nlohmann::json&)>& edit) {
    const std::string text = readFile(path);
    auto body = nlohmann::json::parse(text.substr(0, text.find('\n')));
    edit(body);
    // dump() without an indent writes no line breaks, so the first newline still ends the body.
    // The checksum is taken over this new text, without the newline.
    const std::string line = body.dump();
    writeFile(path, line + "\nchecksum " + app::hash64(line) + "\n");
}

TEST(Replay, DamagedForeignAndOtherVersionReplaysAreRefused) {
    TempFolder t;
    const std::string good = t / "good.replay";
    auto r = runTankline("--scene MainMenu --frames 30 --data-dir " + t / "d" + " --record " + good);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = readFile(good);
    // The first three cases leave the checksum unmatched or absent. The others go through resign,
    // so the checksum fits and the refusal has to come from a later check.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* message;
    } cases[] = {
        {"flipped byte", [&](auto& p) { auto s = text; s[s.size() / 3] ^= 0x20; writeFile(p, s); }, "damaged"},
        {"cut short", [&](auto& p) { writeFile(p, text.substr(0, text.size() / 2)); }, "not a replay file, or cut short"},
        {"not a replay", [&](auto& p) { writeFile(p, "wait 1\nquit\n"); }, "not a replay file"},
        {"other version", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["game"] = "9.9.9"; }); },
         "recorded by Tankline 9.9.9 (replay format 2); this is Tankline"},
        {"other format", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["format"] = 3; }); },
         "(replay format 3)"},
        {"bad frame", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["frames"][3]["keys"] = {9999}; }); },
         "the replay is damaged"},
        {"bad frame time", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["frames"][0]["dt"] = -1; }); },
         "the replay is damaged"},
        {"other data", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["data"]["level_03.json"] = "0"; }); },
         "recorded with another level_03.json than the one this run reads"},
        {"missing data", [&](auto& p) { writeFile(p, text); resign(p, [](auto& b) { b["data"]["level_99.json"] = "0"; }); },
         "recorded with level_99.json, which is gone now"},
    };
    for (const auto& c : cases) {
        const std::string path = t / "bad.replay";
        // Each make writes the whole file anew, so no damage carries over from the case before.
        c.make(path);
        r = runTankline("--replay " + path, 30);
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    }
    // A level file edited after the recording: the replay would play another level.
    const std::filesystem::path levels = t / "levels";
    std::filesystem::copy(std::filesystem::path(TANKLINE_CONTENT_DIR) / "levels" / "data", levels);
    const std::string edited = t / "edited.replay";
    r = runTankline("--level 1 --frames 30 --levels-dir " + levels.string() + " --data-dir " + t / "d2" +
                    " --record " + edited);
    ASSERT_EQ(r.code, 0) << r.err;
    // The untouched copy must replay first, which ties the refusal below to the edit alone.
    EXPECT_EQ(runTankline("--replay " + edited + " --dump-state " + t / "same.json", 60).code, 0);
    // A trailing newline leaves the JSON's meaning as it was, so this shows that the file's bytes
    // are compared, not the parsed level.
    writeFile((levels / "level_01.json").string(), readFile((levels / "level_01.json").string()) + "\n");
    r = runTankline("--replay " + edited, 30);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("recorded with another level_01.json than the one this run reads"), std::string::npos)
        << r.err;

    // A replay brings its own options.
    r = runTankline("--replay " + good + " --seed 3", 30);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--seed excludes --replay"), std::string::npos) << r.err;
}

} // namespace
