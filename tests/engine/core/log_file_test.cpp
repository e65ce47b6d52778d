// The log file: a header, the seconds before every line, and a size bound that holds across runs.
#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

struct QuietLog {
    QuietLog() { eng::setLogToStderr(false); }
    ~QuietLog() {
        eng::setLogFile("");
        eng::setLogToStderr(true);
    }
};

TEST(LogFile, StartsWithItsHeaderAndStampsEveryLineWithSecondsSinceStart) {
    QuietLog quiet;
    testing_support::TempFolder dir;
    const std::string path = dir / "game.log";
    ASSERT_TRUE(eng::setLogFile(path, {"==== header", "options: --x"}));
    eng::log("first");
    eng::log("second");
    ASSERT_TRUE(eng::setLogFile(path, {"==== header again"})); // the next run appends
    eng::log("third");
    eng::setLogFile("");
    std::istringstream in(testing_support::readFile(path));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 6u) << testing_support::readFile(path);
    EXPECT_EQ(lines[0], "==== header");
    EXPECT_EQ(lines[1], "options: --x");
    EXPECT_EQ(lines[4], "==== header again");
    const std::regex stamped(R"( *[0-9]+\.[0-9]{3} (first|second|third))");
    for (size_t i : {2u, 3u, 5u}) EXPECT_TRUE(std::regex_match(lines[i], stamped)) << lines[i];
    EXPECT_EQ(eng::logLines().back(), "third") << "lines kept in memory carry no stamp";
}

TEST(LogFile, StaysUnderItsBoundWhileWritingAndAcrossRuns) {
    QuietLog quiet;
    testing_support::TempFolder dir;
    const std::string path = dir / "game.log", aside = path + ".1";
    const std::size_t bound = 2000;
    const std::string line(50, 'x'); // 61 bytes with its stamp
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(eng::setLogFile(path, {"==== run " + std::to_string(run)}, bound));
        for (int i = 0; i < 100; ++i) eng::log(line);
        EXPECT_LT(std::filesystem::file_size(path), bound + line.size() + 20) << "run " << run;
        ASSERT_TRUE(testing_support::exists(aside));
        EXPECT_LT(std::filesystem::file_size(aside), bound + line.size() + 20) << "run " << run;
    }
    eng::setLogFile("");
    // The newest lines are kept: the current file ends with the last run's writing.
    EXPECT_NE(testing_support::readFile(path).rfind(line + "\n"), std::string::npos);
    // A file already at its bound is moved aside when the next run opens it.
    testing_support::writeFile(path, std::string(bound, 'y'));
    ASSERT_TRUE(eng::setLogFile(path, {"==== fresh"}, bound));
    eng::setLogFile("");
    EXPECT_EQ(testing_support::readFile(path), "==== fresh\n");
    EXPECT_EQ(testing_support::readFile(aside), std::string(bound, 'y'));
}

} // namespace
