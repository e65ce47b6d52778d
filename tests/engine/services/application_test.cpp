/*
 * Checks which web addresses the application agrees to open, how it hands one to the system's
 * opener, and how a quit request is recorded. The headless switch, the log and the quit flag are
 * shared by the whole process, so the fixture clears the log and goes headless before each test
 * and returns to headless afterwards. The address table is judged by return value and log line
 * alone. One test leaves headless mode and puts its own xdg-open script first in PATH to capture
 * what is really passed on.
 */
#include "engine/core/log.h"
#include "engine/services/application.h"
#include "engine/services/links.h"
#include "tests/engine/storage/temp_folder.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using eng::Application;
using testing_support::TempFolder;

namespace {

struct AddressCase {
    std::string address;
    bool accepted;
};

const AddressCase kAddresses[] = {
    {"https://tankline.example/games/tankline", true},
    {"http://tankline.example", true},
    {"HTTPS://Tankline.Example/Path?q=1&r=2#frag", true},
    {"https://user@tankline.example:8443/x", true},
    {"https://[2001:db8::1]/x", true},
    {"https://tankline.example/%20encoded%0Aok", true},
    {"https://x.example/" + std::string(Application::kMaxAddressLength - 18, 'a'), true},
    {"https://x.example/" + std::string(Application::kMaxAddressLength - 17, 'a'), false}, // one too long
    {"", false},
    {"tankline.example", false},
    {"ftp://tankline.example/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"market://details?id=x", false},
    {"https://", false},
    {"https:///path", false},
    {"https://:443/", false},
    {"https://user@/x", false},
    {"https:/tankline.example", false},
    {" https://tankline.example", false},
    {"https://tankline.example/a b", false},
    {"https://tankline.example/\ttab", false},
    {"https://tankline.example/\nInjected: header", false},
    {"https://tankline.example/\x7f", false},
    {std::string("https://tankline.example/\0nul", 30), false},
    {"https://tankline.example/caf\xc3\xa9", false},
    {"https://tankline.example/\xc2\x85", false}, // C1 control as UTF-8
    {"-https://tankline.example", false},
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::clearLog();
        Application::setHeadless(true);
    }
    void TearDown() override {
        Application::setHeadless(true);
        eng::setLogToStderr(true);
    }
};

TEST_F(ApplicationTest, OnlyPlainHttpAddressesAreOpened) {
    for (const auto& c : kAddresses) {
        SCOPED_TRACE(c.address);
        eng::clearLog();
        EXPECT_EQ(Application::openURL(c.address), c.accepted);
        // This must be an ASSERT: the next line indexes the first log entry, which does not exist
        // if nothing was logged.
        ASSERT_EQ(eng::logLines().size(), 1u);
        const std::string& line = eng::logLines()[0];
        if (c.accepted) {
            EXPECT_NE(line.find("headless, not opened"), std::string::npos) << line;
        } else {
            EXPECT_NE(line.find("refused"), std::string::npos) << line;
            // The refused text is logged on one printable line.
            for (char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
        }
    }
}

TEST_F(ApplicationTest, BuildSettingAddressesPassTheCheck) {
    for (auto address : {eng::links::developerPage(), eng::links::gameDetailsPage(), eng::links::reviewPage()}) {
        SCOPED_TRACE(std::string(address));
        EXPECT_TRUE(Application::isOpenableAddress(address));
        // Stricter than the check above, which also accepts plain http.
        EXPECT_EQ(address.substr(0, 8), "https://");
    }
}

// With a window, the address goes to xdg-open as one argument, untouched by any shell.
TEST_F(ApplicationTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    TempFolder folder;
    const std::string out = folder / "args";
    const std::string opener = folder / "xdg-open";
    // The script writes the argument count and then each argument on its own line. It writes to a
    // .part file and renames it, so the polling loop below cannot see the result half written.
    testing_support::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out + ".part'\nmv '" + out +
                                           ".part' '" + out + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (folder.path() + ":/usr/bin:/bin").c_str(), 1);

    Application::setHeadless(false);
    const std::string address = "https://tankline.example/a?b=$(touch%20pwned)&c=`id`;d=|e'f\"g";
    EXPECT_TRUE(Application::openURL(address));
    // The opener runs as a separate process, so its result is polled for: 500 waits of 10 ms,
    // about 5 seconds at most.
    for (int i = 0; i < 500 && !testing_support::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_EQ(testing_support::readFile(out), "1\n" + address + "\n");
    EXPECT_FALSE(testing_support::exists(folder / "pwned"));
    EXPECT_TRUE(eng::logContains("application: opened " + address));
}

TEST_F(ApplicationTest, QuitIsAFlagForTheAppLoop) {
    // The flag outlives a single test, so it is cleared both before the first check and at the
    // end.
    Application::clearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::clearQuitRequest();
}

} // namespace
