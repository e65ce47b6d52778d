// A disk that misbehaves while the game runs: a saved file that cannot be read, a folder removed
// or replaced, the WAL's shared memory pulled away. Nothing saved is lost or lowered, and the
// store says why it is not saving.
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using eng::Settings;
using testing_support::TempFolder;

namespace {

namespace fs = std::filesystem;

class SettingsFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::clearLog();
    }
    void TearDown() override {
        Settings::close();
        eng::setLogToStderr(true);
    }
    // The store retries a failing folder at most once a second.
    static void waitForRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }
    TempFolder folder;
};

// A symlink loop stands for any file that is there but cannot be opened (it works as root too,
// where permissions would not stop a read).
TEST_F(SettingsFaultTest, UnreadableStoreIsNeverWrittenOverAndLowersNothingOnceReadable) {
    const std::string main = folder / Settings::kFileName;
    const std::string backup = folder / Settings::kBackupName;
    const std::string real = folder / "real.db";
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Created);
    Settings::setInt("money", 3000);
    Settings::setInt("unlockedlevel", 4);
    ASSERT_TRUE(Settings::save());
    Settings::waitForBackup();
    Settings::setInt("money", 5000);
    Settings::setInt("unlockedlevel", 6);
    Settings::setString("israted", "yes");
    Settings::close();
    fs::rename(main, real);
    fs::create_symlink(Settings::kFileName, main); // points at itself
    const std::string realBytes = testing_support::readFile(real);
    const std::string backupBytes = testing_support::readFile(backup);

    EXPECT_EQ(Settings::open(folder.path()), Settings::OpenStatus::InMemory);
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::Unreadable);
    EXPECT_EQ(Settings::getInt("money"), 3000) << "the backup is what can be shown";
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 4);
    EXPECT_NE(Settings::lastOpen().restoredFrom, 0);
    // The run: a level won, a default written where the key was missing, a purchase.
    Settings::setInt("money", 3900);
    Settings::setString("israted", "no");
    Settings::setInt("c2", 1);
    Settings::commitFrame();
    EXPECT_FALSE(Settings::save());
    Settings::backupMilestone();
    Settings::waitForBackup();
    EXPECT_EQ(fs::read_symlink(main), Settings::kFileName);
    EXPECT_EQ(testing_support::readFile(backup), backupBytes);
    EXPECT_EQ(testing_support::readFile(real), realBytes);

    fs::remove(main);
    fs::rename(real, main);
    waitForRetry();
    Settings::setInt("rateus", 1);
    Settings::commitFrame();
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::None);
    const auto expectMerged = [] {
        EXPECT_EQ(Settings::getInt("money"), 5000) << "no saved number is lowered";
        EXPECT_EQ(Settings::getInt("unlockedlevel"), 6);
        EXPECT_EQ(Settings::getString("israted"), "yes") << "a default the run wrote gives way";
        EXPECT_EQ(Settings::getInt("c2"), 1) << "what the run gained is kept";
        EXPECT_EQ(Settings::getInt("rateus"), 1);
    };
    expectMerged();
    Settings::close();
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Opened);
    expectMerged();
}

// A folder gone while the game runs: the connection still writes into the deleted file, where no
// one would ever find it.
TEST_F(SettingsFaultTest, RemovedOrReplacedFolderGetsEveryValueAtTheNextSave) {
    const struct {
        const char* name;
        void (*fault)(const std::string& dir);
    } cases[] = {
        {"removed", [](const std::string& dir) { fs::remove_all(dir); }},
        {"replaced by an empty folder",
         [](const std::string& dir) {
             fs::rename(dir, dir + ".old");
             fs::create_directory(dir);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        const std::string dir = base / "data";
        ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Created);
        Settings::setInt("money", 1000);
        Settings::setInt("t1", 1);
        ASSERT_TRUE(Settings::save());
        Settings::waitForBackup();
        c.fault(dir);
        Settings::setInt("money", 400); // a purchase
        Settings::setInt("t2", 1);
        EXPECT_TRUE(Settings::save());
        EXPECT_EQ(Settings::trouble(), Settings::Trouble::None);
        Settings::close();
        ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Opened);
        EXPECT_EQ(Settings::getInt("money"), 400);
        EXPECT_EQ(Settings::getInt("t1"), 1);
        EXPECT_EQ(Settings::getInt("t2"), 1);
        Settings::close();
    }
}

TEST_F(SettingsFaultTest, FolderThatCannotBeMadeAgainIsReportedAsRemovedUntilItCan) {
    const std::string parent = folder / "parent";
    const std::string dir = parent + "/data";
    ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Created);
    Settings::setInt("money", 100);
    ASSERT_TRUE(Settings::save());
    Settings::waitForBackup(); // the backup is written on another thread, into the folder removed next
    fs::remove_all(parent);
    testing_support::writeFile(parent, "a file where the folder was");
    Settings::setInt("money", 200);
    EXPECT_FALSE(Settings::save());
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::Removed);
    EXPECT_TRUE(eng::logContains("folder removed"));

    fs::remove(parent);
    waitForRetry();
    Settings::commitFrame(); // nothing new: nothing to retry
    Settings::setInt("money", 300);
    Settings::commitFrame();
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::None);
    EXPECT_TRUE(eng::logContains("again"));
    Settings::close();
    ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 300);
}

// A WAL index in a mapped "-shm" file kills the game with SIGBUS when that file is truncated or
// cannot be written any more (an immutable or full folder). Run in a child so a signal shows as
// a failure, not as the end of the test run.
TEST_F(SettingsFaultTest, NoSharedMemoryFileThatCanBePulledAway) {
    const std::string shm = folder / (std::string(Settings::kFileName) + "-shm");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        eng::setLogToStderr(false);
        Settings::open(folder.path());
        Settings::setInt("money", 1);
        Settings::commitFrame();
        int code = testing_support::exists(shm) ? 1 : 0;
        if (code) fs::resize_file(shm, 0);
        for (int i = 2; i < 50; ++i) {
            Settings::setInt("money", i);
            Settings::commitFrame();
        }
        if (!Settings::save()) code = 2;
        Settings::close();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 a -shm file was made, 2 the save failed";
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 49);
}

// Needs a small file system of its own, so it runs only where one can be mounted.
TEST_F(SettingsFaultTest, FullDiskIsNamedAsSuchAndSavingResumesWhenThereIsRoom) {
    const std::string mnt = folder / "small";
    fs::create_directory(mnt);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{mnt};
    const std::string dir = mnt + "/data";
    ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Created);
    Settings::setInt("money", 100);
    ASSERT_TRUE(Settings::save());
    Settings::waitForBackup();
    {
        std::ofstream filler(mnt + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {}
    }
    for (int i = 0; i < 100; ++i) Settings::setString("note" + std::to_string(i), std::string(1000, 'n'));
    Settings::setInt("money", 200);
    EXPECT_FALSE(Settings::save());
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::Full);
    EXPECT_EQ(Settings::getInt("money"), 200);

    fs::remove(mnt + "/filler");
    waitForRetry();
    Settings::setInt("money", 300);
    Settings::commitFrame();
    EXPECT_EQ(Settings::trouble(), Settings::Trouble::None);
    Settings::close();
    ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 300);
    EXPECT_EQ(Settings::getString("note99").size(), 1000u);
    Settings::close();
}

} // namespace
