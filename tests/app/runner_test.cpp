/*
 * Starts the built game as a process of its own with scripts and options, then judges it by its
 * exit code, its stderr and the state it dumps. Runs that should agree are compared as whole dump
 * texts, so a single differing character fails them. The files of each such test live in a
 * temporary folder that goes away with the test. Only the word splitter is called directly,
 * without starting a game.
 */
#include "app/script.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::GameRun;
RunResult runGame(const std::string& args) { return testing_support::runTankline(args); }

// A file that cannot be opened gives an empty string, not an error. Two missing dumps would
// therefore compare equal, so callers also check that a dump has content.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test processes running side by side apart. The random number
        // separates folders within one process; unseeded, it repeats the same sequence in each
        // process and would not be enough alone.
        path = fs::temp_directory_path() / ("tankline-test-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    // Also runs when a failed ASSERT leaves the test early.
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a game is told to read it. An existing file of that name is replaced.
        std::ofstream(path / name) << text;
        return path / name;
    }
};

TEST(Runner, SameCommandAndScriptGiveTheSameDump) {
    TempDir t;
    // The waits add up to one second, 0.5 + 0.25 + 0.25, which is the frameCount of 60 expected
    // below.
    auto script = t.write("s.txt", "wait 0.5\nkey tap space\naxis Vertical 1\nwait 0.25\ndump " +
                                       (t.path / "mid.json").string() + "\nwait 0.25\nquit\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run has its own data folder, so nothing the first one saves can change the second.
        fs::path data = t.path / ("data" + std::to_string(i));
        fs::path out = t.path / ("out" + std::to_string(i) + ".json");
        RunResult r = runGame("--data-dir " + data.string() + " --seed 7 --script " + script.string() + " --dump-state " + out.string());
        ASSERT_EQ(r.code, 0) << r.err;
        dumps[i] = slurp(out);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("\"frameCount\": 60"), std::string::npos) << dumps[0];
}

TEST(Runner, AFailingStepExitsWithTheLineAndWhy) {
    TempDir t;
    struct Case {
        const char* script;
        // Begins with the script's line number, counted from 1. Comment lines count too: the bad
        // key step after "# comment" is reported at 2.
        const char* message;
    } cases[] = {
        {"wait 0.1\nexpect scene Nowhere\n", ":2: expected scene Nowhere, the active scene is Startup"},
        {"jump around\n", ":1: unknown step \"jump\""},
        {"# comment\nkey press a\n", ":2: key takes down, up or tap"},
        {"wait soon\n", ":1: wait needs a number of seconds"},
        {"axis \"Mouse X 1\n", ":1: unclosed quote"},
        {"expect state /frameCount 3\n", ":1: expected /frameCount = 3, found 0"},
        {"axis Vertical 1e39\n", ":1: axis needs a value from -1 to 1, or off"},
        {"wait 1e300\n", ":1: wait is longer than a day"},
        {"expect state /run/99999999999999999999999 1\n", ":1: the state has nothing at /run/99999999999999999999999"},
        // Arguments are checked when the script loads, before the failing first step is reached.
        {"expect scene Nowhere\nclick\n", ":2: the step is written \"click PATH\""},
        {"expect scene Nowhere\nclick-text\n", ":2: the step is written \"click-text TEXT\""},
        {"expect scene Nowhere\nscreenshot a.png b.png\n", ":2: the step is written \"screenshot FILE\""},
        {"expect scene Nowhere\nquit now\n", ":2: the step is written \"quit\""},
        {"expect scene Nowhere\nexpect state frameCount 1\n", ":2: bad JSON pointer frameCount"},
    };
    for (auto& c : cases) {
        auto s = t.write("bad.txt", c.script);
        RunResult r = runGame("--data-dir " + (t.path / "d").string() + " --script " + s.string());
        EXPECT_EQ(r.code, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr was: " << r.err;
    }
    RunResult r = runGame("--data-dir " + (t.path / "d").string() + " --scene NoSuchScene --frames 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Unknown scene \"NoSuchScene\"; the scenes are: Startup, MainMenu, Gameplay"),
              std::string::npos)
        << r.err;
    // An empty folder name would quietly mean the player's own data folder.
    r = runGame("--data-dir '' --frames 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--data-dir: an empty folder name is not a folder"), std::string::npos) << r.err;
}

// The README's example script and the command it prints, as printed: on a fresh data folder and
// again on the same one, to the same dump.
TEST(Runner, TheReadmeExampleRunsAsPrintedTwiceOnOneDataFolder) {
    std::istringstream readme(slurp(fs::path(TANKLINE_CONTENT_DIR) / ".." / "README.md"));
    // The indented block after the line starting with `lead`.
    auto block = [&](const std::string& lead) {
        // Every call reads on from where the last one stopped in the shared readme stream, so
        // blocks must be asked for in the order they stand in the README.
        std::string line, text;
        while (std::getline(readme, line) && line.rfind(lead, 0) != 0) {
        }
        while (std::getline(readme, line) && line.rfind("    ", 0) != 0) {
        }
        // Takes lines while they are indented by four spaces and cuts the indent off. A blank line
        // or the end of the file ends the block.
        for (; readme && line.rfind("    ", 0) == 0; std::getline(readme, line)) text += line.substr(4) + "\n";
        return text;
    };
    std::string script = block("A script holds one step a line");
    std::string command = block("Saved as `example.txt`, it runs with");
    // Checked before the replacement below, which would throw if the path were not found.
    ASSERT_NE(script.find("dump /tmp/state.json"), std::string::npos) << script;
    ASSERT_EQ(command.rfind("build/tankline ", 0), 0u) << command;
    TempDir t;
    // 15 is the length of "/tmp/state.json".
    script.replace(script.find("/tmp/state.json"), 15, (t.path / "state.json").string());
    t.write("example.txt", script);
    const std::string scratch = "\"$(mktemp -d)\"";
    ASSERT_NE(command.find(scratch), std::string::npos) << command;
    // As printed, the command would make a new folder on every run. A fixed path lets the second
    // run meet the data the first one left.
    command.replace(command.find(scratch), scratch.size(), (t.path / "data").string());
    command.replace(0, std::string("build/tankline").size(), TANKLINE_BIN);
    // Left in, it would end the shell command before the redirections appended below.
    command.pop_back(); // the newline
    std::string dumps[2];
    for (std::string& dump : dumps) {
        // The command names example.txt without a folder, so it has to run from where the script
        // was written.
        const int st = std::system(("cd " + t.path.string() + " && " + command + " 2>/dev/null >/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << command;
        dump = slurp(t.path / "state.json");
        // Removed so that a second run that writes no dump cannot pass on the first one's file.
        fs::remove(t.path / "state.json");
    }
    EXPECT_NE(dumps[0].find("\"MainMenu\""), std::string::npos);
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(Runner, SplitWordsKeepsQuotedNames) {
    std::vector<std::string> w;
    ASSERT_TRUE(app::splitWords("axis \"Mouse X\" 0.5", w));
    EXPECT_EQ(w, (std::vector<std::string>{"axis", "Mouse X", "0.5"}));
    // A quote left open makes the split fail instead of yielding a half-read name.
    EXPECT_FALSE(app::splitWords("click \"Play", w));
}

} // namespace
