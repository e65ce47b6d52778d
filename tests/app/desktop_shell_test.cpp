// What the game is as a desktop program: its version, the log's run header, and the run it makes
// without a display.
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>

namespace {

using testing_support::readFile;

// stdout of `tankline ARGS` and its exit code.
std::pair<std::string, int> output(const std::string& args) {
    std::string out;
    // Stderr is dropped so that log lines cannot spoil an exact match, and the empty stdin keeps
    // the program from waiting for typed input.
    FILE* p = ::popen((std::string(TANKLINE_BIN) + " " + args + " 2>/dev/null </dev/null").c_str(), "r");
    if (!p) return {"", -1};
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // pclose reaps the child and gives its wait status. Anything but a normal exit becomes -1, so
    // it cannot pass for exit code 0.
    const int st = ::pclose(p);
    return {out, WIFEXITED(st) ? WEXITSTATUS(st) : -1};
}

TEST(VersionOption, PrintsTheProjectsNameVersionAndCommitAndTheDumpCarriesThem) {
    const auto [out, code] = output("--version");
    EXPECT_EQ(code, 0);
    // regex_match must cover the whole output, so an extra line or a missing final newline fails.
    // The commit is twelve hex digits, with or without -modified, or the word unknown.
    const std::regex line("tankline " TANKLINE_EXPECTED_VERSION R"( \(commit ([0-9a-f]{12}(-modified)?|unknown)\)\n)");
    EXPECT_TRUE(std::regex_match(out, line)) << out;

    testing_support::TempFolder dir;
    auto r = testing_support::runTankline("--frames 1 --data-dir " + dir.path() + " --dump-state " + (dir / "s.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto build = nlohmann::json::parse(readFile(dir / "s.json")).at("build");
    EXPECT_EQ(build.at("version"), TANKLINE_EXPECTED_VERSION);
    EXPECT_NE(out.find(build.at("commit").get<std::string>()), std::string::npos) << "the same commit as --version";
}

TEST(RunLog, EachRunOpensWithItsVersionTimeOptionsAndDataFolder) {
    testing_support::TempFolder dir;
    // Both runs share one data folder, so the second must add to the log and keep the first run's
    // header. The frame counts tell the two headers apart.
    for (const char* frames : {"1", "2"}) {
        auto r = testing_support::runTankline(std::string("--frames ") + frames + " --data-dir " + dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
    }
    const std::string log = readFile(dir / "tankline.log");
    const std::string date = R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4})";
    for (const char* frames : {"1", "2"}) {
        // The arguments passed above have no --headless, yet the options line must list it first.
        const std::regex header("==== tankline " TANKLINE_EXPECTED_VERSION " \\(commit [^)]+\\), run started " + date +
                                "\noptions: --headless --frames " + frames + " --data-dir " + dir.path() +
                                "\ndata folder: " + dir.path() + "\n");
        EXPECT_TRUE(std::regex_search(log, header)) << frames << "\n" << log;
    }
}

// The same command with and without --headless, where no display is: the same run, to the byte.
TEST(HeadlessFallBack, WithoutADisplayARunEndsWhereItsHeadlessTwinEnds) {
    testing_support::TempFolder dir;
    // Unsetting these for the child makes it find no display even when the tests run on a desktop.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    auto fallBack = testing_support::runTanklineWith(
        noDisplay, "--level 4 --autopilot --data-dir " + (dir / "a") + " --dump-state " + (dir / "a.json"), 120);
    ASSERT_EQ(fallBack.code, 0) << fallBack.err;
    EXPECT_NE(fallBack.err.find("running headless"), std::string::npos) << fallBack.err;
    auto headless = testing_support::runTankline("--level 4 --autopilot --data-dir " + (dir / "b") + " --dump-state " +
                                                 (dir / "b.json"));
    ASSERT_EQ(headless.code, 0) << headless.err;
    const std::string dump = readFile(dir / "a.json");
    EXPECT_EQ(nlohmann::json::parse(dump).at("level").at("state"), "completed");
    // Text is compared, not parsed values, so key order and number formatting count too. The data
    // folders differ, so a dump that held their paths would fail here.
    EXPECT_EQ(dump, readFile(dir / "b.json"));
}

} // namespace
