// A game killed at any moment (SIGKILL while it writes, commits, flushes or backs up) loses at
// most the frame it was in: everything committed by earlier frames is there, each frame's
// writes are all there or all missing, and the store and its backup open cleanly.
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using eng::Settings;
using testing_support::TempFolder;

namespace {

constexpr int kKeys = 10;

// Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::to_string().
std::string numbered(const char* prefix, int n) {
    std::string out = prefix;
    out += std::to_string(n);
    return out;
}

// The child: frame after frame, writes a set of keys that all carry the frame number, ends the
// frame like the engine does (with a flush or a milestone backup now and then) and reports the
// completed frame through the pipe.
[[noreturn]] void playUntilKilled(const std::string& dir, int reportFd) {
    eng::setLogToStderr(false);
    Settings::open(dir);
    for (int frame = 1;; ++frame) {
        Settings::setInt("frame", frame);
        for (int k = 0; k < kKeys; ++k) Settings::setInt(numbered("k", k), frame);
        Settings::setString("s", numbered("v", frame));
        Settings::setFloat("f", float(frame) * 0.5f);
        if (frame % 5 == 0) Settings::save();
        else if (frame % 11 == 0) Settings::backupMilestone();
        else Settings::commitFrame();
        if (::write(reportFd, &frame, sizeof frame) != sizeof frame) ::_exit(3);
    }
}

// Every key written in a frame holds the same frame number.
void expectOneFrame(int frame) {
    for (int k = 0; k < kKeys; ++k) EXPECT_EQ(Settings::getInt(numbered("k", k), 0), frame) << "k" << k;
    if (frame > 0) {
        EXPECT_EQ(Settings::getString("s"), numbered("v", frame));
        EXPECT_EQ(Settings::getFloat("f"), float(frame) * 0.5f);
    } else {
        EXPECT_TRUE(Settings::entries().empty());
    }
}

bool damageReported() {
    return eng::logContains("damaged") || eng::logContains("cannot") || eng::logContains("ignored");
}

TEST(SettingsCrashTest, KilledAtRandomMomentsLosesNothingCommitted) {
    eng::setLogToStderr(false);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(numbered("seed ", int(seed)));
    std::mt19937 rng(seed);
    int trialsWithFrames = 0, trialsWithBackup = 0;

    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(numbered("trial ", trial));
        TempFolder folder;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            playUntilKilled(folder.path(), fds[1]);
        }
        ::close(fds[1]);
        int lastCompleted = 0, frame = 0;
        // A quarter of the kills land in the first millisecond, where the file is being created;
        // the rest after a random number of completed frames (counted, not timed, so a busy
        // machine still reaches every phase), somewhere inside the frame that follows.
        if (trial % 4 != 0) {
            const int target = std::uniform_int_distribution<int>(1, 60)(rng);
            while (lastCompleted < target && ::read(fds[0], &frame, sizeof frame) == sizeof frame) lastCompleted = frame;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
        while (::read(fds[0], &frame, sizeof frame) == sizeof frame) lastCompleted = frame;
        ::close(fds[0]);
        trialsWithFrames += lastCompleted > 0;

        eng::clearLog();
        const Settings::OpenStatus opened = Settings::open(folder.path());
        if (lastCompleted > 0) EXPECT_EQ(opened, Settings::OpenStatus::Opened) << eng::toString(opened);
        else EXPECT_TRUE(opened == Settings::OpenStatus::Opened || opened == Settings::OpenStatus::Created);
        EXPECT_FALSE(damageReported()) << eng::logLines().front();
        const int saved = Settings::getInt("frame", 0);
        // The frame in progress may or may not have made it; nothing before it may be missing.
        EXPECT_TRUE(saved == lastCompleted || saved == lastCompleted + 1)
            << "saved frame " << saved << ", last completed " << lastCompleted;
        expectOneFrame(saved);
        Settings::close();
        EXPECT_FALSE(testing_support::exists(folder / (std::string(Settings::kFileName) + ".tmp")));

        // A backup that exists is a complete, consistent store of some earlier frame.
        const std::string backup = folder / Settings::kBackupName;
        if (testing_support::exists(backup)) {
            ++trialsWithBackup;
            TempFolder copy;
            std::filesystem::copy_file(backup, copy / Settings::kFileName);
            eng::clearLog();
            EXPECT_EQ(Settings::open(copy.path()), Settings::OpenStatus::Opened);
            EXPECT_FALSE(damageReported());
            const int backedUp = Settings::getInt("frame", 0);
            EXPECT_LE(backedUp, saved);
            expectOneFrame(backedUp);
            Settings::close();
        }
    }
    // The kills must have landed in all phases for the test to mean anything.
    EXPECT_GT(trialsWithFrames, 10);
    EXPECT_GT(trialsWithBackup, 5);
    eng::setLogToStderr(true);
}

} // namespace
