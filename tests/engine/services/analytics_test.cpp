/*
 * Checks that analytics events are queued by send(), reach the file only through flush(), and
 * survive both a late initialisation and a failed write. The file holds one JSON object per line,
 * which lines() reads back. Analytics, the log and the data folder are shared by the whole
 * process, so the fixture points them at a temporary folder and puts them back after each test.
 */
#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/storage/data_dir.h"
#include "tests/engine/storage/temp_folder.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using eng::Analytics;
using testing_support::TempFolder;

namespace {

// "2024-05-01T12:00:00.250Z": UTC with milliseconds.
bool isUtcMillis(const std::string& t) {
    // A d stands for any digit and other characters must match exactly. Only the shape is checked,
    // so a month of 99 would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    // The earlier size check keeps t[i] in range, and the cast is needed because std::isdigit is
    // undefined for negative char values.
    return true;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        // Lines left by an earlier test would otherwise add to the count of write notices.
        eng::clearLog();
        eng::setDataDir(folder.path());
    }
    void TearDown() override {
        // Shutting down comes before the data folder is reset. The temporary folder itself is a
        // member and so lasts until after TearDown.
        Analytics::shutdown();
        eng::setDataDir("");
        eng::setLogToStderr(true);
    }
    std::vector<nlohmann::json> lines() {
        std::vector<nlohmann::json> out;
        std::istringstream in(testing_support::readFile(folder / Analytics::kFileName));
        // Each line must be a complete JSON value, or parse throws. An event name with an
        // unescaped line break would therefore fail here.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    TempFolder folder;
};

TEST_F(AnalyticsTest, EventsBeforeInitialisationAreKeptAndWrittenAfterIt) {
    Analytics::send("Level 1 Started Level 1 Started", 0);
    // Flushing too early counts as success, though it writes nothing and the event stays pending.
    EXPECT_TRUE(Analytics::flush());
    EXPECT_FALSE(testing_support::exists(folder / Analytics::kFileName)) << "written before initialisation";
    EXPECT_EQ(Analytics::pending(), 1u);

    Analytics::initialize();
    const std::string run = Analytics::runId();
    EXPECT_EQ(run.size(), 32u);
    Analytics::initialize(); // the start-up scene initialises more than once: same run
    EXPECT_EQ(Analytics::runId(), run);
    Analytics::send("MainMenu \"Play\"\nclicked", "level select");
    Analytics::send("ratio", 1.5);
    EXPECT_FALSE(testing_support::exists(folder / Analytics::kFileName)) << "written while sending";
    ASSERT_TRUE(Analytics::flush());
    EXPECT_EQ(Analytics::pending(), 0u);

    const auto events = lines();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "Level 1 Started Level 1 Started");
    EXPECT_EQ(events[0]["value"], 0);
    EXPECT_EQ(events[1]["name"], "MainMenu \"Play\"\nclicked");
    EXPECT_EQ(events[1]["value"], "level select");
    EXPECT_EQ(events[2]["value"], 1.5);
    for (const auto& e : events) {
        EXPECT_EQ(e["run"], run);
        EXPECT_TRUE(isUtcMillis(e["time"].get<std::string>())) << e["time"];
        // Exactly time, run, name and value.
        EXPECT_EQ(e.size(), 4u);
    }
}

TEST_F(AnalyticsTest, LaterFlushesAppendAndANewRunGetsANewId) {
    Analytics::initialize();
    const std::string first = Analytics::runId();
    Analytics::send("a", 1);
    Analytics::flush();
    Analytics::shutdown();
    Analytics::initialize();
    Analytics::send("b", 2);
    Analytics::flush();
    // Both events are still there, so the second run added to the file instead of replacing it.
    const auto events = lines();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["run"], first);
    EXPECT_NE(events[1]["run"], first);
}

TEST_F(AnalyticsTest, UnwritableFileKeepsEventsForTheNextFlush) {
    // A folder where the file should be makes every append fail.
    std::filesystem::create_directory(folder / Analytics::kFileName);
    Analytics::initialize();
    Analytics::send("a", 1);
    EXPECT_FALSE(Analytics::flush());
    Analytics::send("b", 2);
    EXPECT_FALSE(Analytics::flush());
    EXPECT_EQ(Analytics::pending(), 2u);
    int notices = 0;
    for (const auto& l : eng::logLines()) notices += l.find("analytics: cannot write") != std::string::npos;
    // Two flushes failed, but the log mentions it once.
    EXPECT_EQ(notices, 1);

    // This removes the blocking folder, which works only because it is empty. The next flush then
    // writes both kept events in the order they were sent.
    std::filesystem::remove(folder / Analytics::kFileName);
    EXPECT_TRUE(Analytics::flush());
    const auto events = lines();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "a");
    EXPECT_EQ(events[1]["name"], "b");
}

} // namespace
