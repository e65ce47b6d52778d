/*
 * Runs the settings store against real files and checks what survives. A test sets values, ends
 * the frame or saves, then either closes and reopens the store to read through its own API, or
 * reads the file with plain SQLite, bypassing the store's memory. The store is one per process and
 * reached by static calls, so a test has to open it before use and the fixture closes it
 * afterwards. Later tests block the folder or make it read-only and expect play to go on in
 * memory. The last one covers how the data folder is chosen and needs no store.
 */
#include "engine/core/log.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using eng::Settings;
using testing_support::TempFolder;

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own folder. TearDown runs
// before the members are destroyed, which means the store is closed before `folder` goes away.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        // The notice counts below start from zero only because earlier tests' lines are dropped
        // here.
        eng::clearLog();
    }
    void TearDown() override {
        Settings::close();
        eng::setLogToStderr(true);
    }
    // Stands for a restart. It demands Opened, not Created, so a store file must already be in the
    // folder. A failed ASSERT leaves only this helper; the calling test runs on.
    void reopen() {
        Settings::close();
        ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Opened);
    }
    // Counts log lines, not occurrences, so tests can tell a notice given once from one repeated
    // at every failed commit.
    int noticesContaining(std::string_view text) {
        int n = 0;
        for (const auto& line : eng::logLines()) n += line.find(text) != std::string::npos;
        return n;
    }
    TempFolder folder;
};

// Reads one value from what is on the disk now, the file and its log, as the game would find
// them after a crash. The store keeps the live file locked, so a copy is read.
std::optional<std::string> valueOnDisk(const std::string& path, const std::string& key) {
    TempFolder copy;
    const std::string file = copy / "copy.db";
    // Committed rows may still be only in the "-wal" file, so it is copied too, under the matching
    // name SQLite looks for. Without it a fresh commit would seem to be missing.
    for (const char* suffix : {"", "-wal"})
        if (testing_support::exists(path + suffix)) std::filesystem::copy_file(path + suffix, file + suffix);
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    // No SQLITE_OPEN_CREATE: a missing file makes the open fail and the result stays nullopt,
    // instead of an empty database being made.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The cast lets callers compare any stored type as text, such as "100" for the int 100. If
        // the table does not exist, the statement stays null, the step returns no row and the
        // result is nullopt, the same as for a missing key.
        sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM settings WHERE key = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // SQLite can hand back a handle even when the open fails, so the close is outside the branch;
    // closing null does nothing.
    sqlite3_close(db);
    return out;
}

// Gives -1 for a file that is not there, so a check for more than 0 rejects both a missing and an
// empty file.
long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Every key the game keeps, with the type it is read as, the default its readers pass, and a
// value a player could have saved.
struct KeyCase {
    const char* key;
    Settings::Value def;
    Settings::Value saved;
};

// In some rows the saved value equals the default, as for "t3" (0 and 0). There the value alone
// proves nothing, and hasKey after the restart shows that the write was stored.
const KeyCase kGameKeys[] = {
    {"money", -1, 900}, // the menu reads it with -1 to detect a first run
    {"unlockedlevel", 0, 3},
    {"t1", 0, 1}, {"t2", 0, 1}, {"t3", 0, 0}, {"t4", 0, 1},
    {"c1", 0, 1}, {"c2", 0, 0}, {"c3", 0, 1}, {"c4", 0, 1},
    {"w1", 0, 0}, {"w2", 0, 1}, {"w3", 0, 0}, {"w4", 0, 0},
    {"soundStatus", 0, 1},
    {"Sound", 1.0f, 0.25f},
    {"controlUsed", 0, 1},
    {"truckTexture", 0, 2},
    {"unlockCount2", 0, 2}, {"unlockByVideo2", 0, 2},
    {"item0", 0, 1}, {"item3", 0, 1},
    {"everythingUnlocked", 0, 1},
    {"rateus", 0, 0},
    {"israted", std::string("no"), std::string("yes")},
    {"fromConsent", 0, 1},
    {"TermsShown", 0, 1},
    {"userConsent", 0, 1},
};

// The type held by the default picks the getter: index 0 is int, 1 float and 2 string. write()
// uses the same order, and the two must change together if Value does.
Settings::Value read(const char* key, const Settings::Value& def) {
    switch (def.index()) {
    case 0: return Settings::getInt(key, std::get<int>(def));
    case 1: return Settings::getFloat(key, std::get<float>(def));
    default: return Settings::getString(key, std::get<std::string>(def));
    }
}

void write(const char* key, const Settings::Value& v) {
    switch (v.index()) {
    case 0: Settings::setInt(key, std::get<int>(v)); break;
    case 1: Settings::setFloat(key, std::get<float>(v)); break;
    default: Settings::setString(key, std::get<std::string>(v)); break;
    }
}

// A value of a different type than `v`, for the wrong-type reads.
Settings::Value otherTypeDefault(const Settings::Value& v) {
    // Must differ in type from `v` and in value from anything a conversion could give. "Sound",
    // saved as 0.25f, is read as an int with default 12345; a store that converted would return 0
    // instead.
    if (v.index() == 0) return std::string("other");
    return 12345;
}

TEST_F(SettingsTest, GameKeysReadDefaultsWhenMissingAndKeepSavedValuesAcrossRestarts) {
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Created);
    for (const auto& c : kGameKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(Settings::hasKey(c.key));
        EXPECT_EQ(read(c.key, c.def), c.def);
    }
    // The same missing key gave -1 in the loop above, so the default belongs to the call and not
    // to the key.
    EXPECT_EQ(Settings::getInt("money"), 0); // the other readers of "money" pass no default
    for (const auto& c : kGameKeys) write(c.key, c.saved);
    Settings::commitFrame();
    reopen();
    for (const auto& c : kGameKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Settings::hasKey(c.key));
        EXPECT_EQ(read(c.key, c.def), c.saved);
        // Read as another type, a key gives that read's default.
        const Settings::Value other = otherTypeDefault(c.saved);
        EXPECT_EQ(read(c.key, other), other);
    }
    // Never written, so it shows that opening a saved store does not fill in missing keys.
    EXPECT_FALSE(Settings::hasKey("unlockCount1"));
}

TEST_F(SettingsTest, WritingAnotherTypeReplacesTheKeyEverywhere) {
    Settings::open(folder.path());
    Settings::setString("israted", "yes");
    Settings::commitFrame();
    Settings::setInt("israted", 1);
    // Checked before the commit: the new type must hide the old string at once, not only after the
    // frame ends.
    EXPECT_EQ(Settings::getString("israted", "no"), "no");
    EXPECT_EQ(Settings::getInt("israted"), 1);
    Settings::commitFrame();
    reopen();
    EXPECT_EQ(Settings::getInt("israted"), 1);
    EXPECT_EQ(Settings::getString("israted", "no"), "no");
    EXPECT_EQ(Settings::getFloat("israted", 2.5f), 2.5f);
    // One entry means the int took the place of the string row and does not sit beside it under
    // the same key.
    ASSERT_EQ(Settings::entries().size(), 1u);
    EXPECT_EQ(Settings::entries()[0].type(), Settings::Type::Int);
}

TEST_F(SettingsTest, UnusualKeysAndValuesComeBackExactly) {
    struct Case {
        std::string key;
        Settings::Value value;
    };
    // The strings with an embedded NUL are given a length, 7 and 9 bytes; built from the bare
    // literal they would stop at "nul". The quotes and SQL text check that keys and values are
    // never treated as part of a statement.
    const Case cases[] = {
        {"x'); DROP TABLE settings; --", std::string("'; DELETE FROM settings; --")},
        {"", std::string("")},
        {"quote\"and\\slash", std::string("line\nbreak\ttab")},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"ünïcödé ключ", std::string("värde ✓")},
        {"negative coins", -50}, // stored values are not validated
        {"odd flag", 7},
        {"int max", std::numeric_limits<int>::max()},
        {"int min", std::numeric_limits<int>::min()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"third", 1.0f / 3.0f},
        {"long", std::string(100000, 'z')},
    };
    Settings::open(folder.path());
    for (const auto& c : cases) {
        switch (c.value.index()) {
        case 0: Settings::setInt(c.key, std::get<int>(c.value)); break;
        case 1: Settings::setFloat(c.key, std::get<float>(c.value)); break;
        default: Settings::setString(c.key, std::get<std::string>(c.value)); break;
        }
    }
    // Kept out of the table because NaN is unequal to itself and is checked with isnan.
    Settings::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Settings::commitFrame();
    reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(Settings::hasKey(c.key));
        if (const float* f = std::get_if<float>(&c.value)) {
            // The fallbacks here (99.0f, 99 and "?") match no value in the table, so a key lost or
            // stored as another type cannot pass by accident.
            const float back = Settings::getFloat(c.key, 99.0f);
            // Compares bytes because -0.0f == 0.0f is true, and a lost sign would go unnoticed.
            EXPECT_EQ(std::memcmp(&back, f, sizeof back), 0) << back;
        } else if (c.value.index() == 0) {
            EXPECT_EQ(Settings::getInt(c.key, 99), std::get<int>(c.value));
        } else {
            EXPECT_EQ(Settings::getString(c.key, "?"), std::get<std::string>(c.value));
        }
    }
    EXPECT_TRUE(std::isnan(Settings::getFloat("nan")));
    // The 14 cases plus "nan" make 15 entries; keys that were merged or cut short would lower the
    // count.
    EXPECT_EQ(Settings::entries().size(), std::size(cases) + 1);
}

TEST_F(SettingsTest, EntriesAreSortedWithTheirTypes) {
    Settings::openInMemory();
    // Written as b, c, a, so the order checked below cannot come from the order of insertion.
    Settings::setString("b", "x");
    Settings::setInt("c", 3);
    Settings::setFloat("a", 0.5f);
    const auto entries = Settings::entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type(), Settings::Type::Float);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].type(), Settings::Type::String);
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(std::get<int>(entries[2].value), 3);
}

TEST_F(SettingsTest, WritesReachTheFileAtTheEndOfTheFrameAndOnlyWhenSomethingChanged) {
    Settings::open(folder.path());
    const std::string file = folder / Settings::kFileName;
    Settings::setInt("money", 100);
    EXPECT_EQ(valueOnDisk(file, "money"), std::nullopt) << "written before the frame ended";
    Settings::commitFrame();
    EXPECT_EQ(valueOnDisk(file, "money"), "100");

    // The log's size serves as a write detector: it must stay equal across commits with nothing
    // new and grow when 100 becomes 101.
    const long walAfterCommit = fileSize(file + "-wal");
    ASSERT_GT(walAfterCommit, 0);
    Settings::setInt("money", 100); // same value: nothing to write
    Settings::commitFrame();
    Settings::commitFrame();
    EXPECT_EQ(fileSize(file + "-wal"), walAfterCommit);
    Settings::setInt("money", 101);
    Settings::commitFrame();
    EXPECT_GT(fileSize(file + "-wal"), walAfterCommit);
    EXPECT_EQ(valueOnDisk(file, "money"), "101");
}

TEST_F(SettingsTest, SaveAndMilestonesWriteABackupOfEveryValue) {
    Settings::open(folder.path());
    const std::string backup = folder / Settings::kBackupName;
    Settings::setInt("money", 40);
    Settings::setString("israted", "yes");
    EXPECT_TRUE(Settings::save());
    // The backup is written on another thread, so reading it without this wait would race with the
    // writer.
    Settings::waitForBackup();
    EXPECT_EQ(valueOnDisk(backup, "money"), "40");
    EXPECT_EQ(valueOnDisk(backup, "israted"), "yes");

    Settings::setInt("unlockedlevel", 2); // a finished level's writes, not yet committed
    Settings::backupMilestone();
    Settings::waitForBackup();
    EXPECT_EQ(valueOnDisk(backup, "unlockedlevel"), "2");
    // The milestone has to commit the pending level to the main file as well, since no commitFrame
    // was called.
    EXPECT_EQ(valueOnDisk(folder / Settings::kFileName, "unlockedlevel"), "2");
    EXPECT_FALSE(testing_support::exists(backup + ".tmp"));
    EXPECT_FALSE(eng::logContains("could not write the backup"));
}

TEST_F(SettingsTest, InMemoryStoreTouchesNoFile) {
    // Points the default folder at the temporary one, so a store that wrongly fell back to it
    // would leave a file where is_empty can see it.
    eng::setDataDir(folder.path());
    Settings::openInMemory();
    Settings::setInt("money", 5);
    Settings::commitFrame();
    EXPECT_TRUE(Settings::save());
    EXPECT_EQ(Settings::getInt("money"), 5);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    eng::setDataDir("");
}

// The data folder's path runs through a plain file, so it cannot be created until the file goes.
TEST_F(SettingsTest, UnwritableFolderKeepsPlayingInMemorySaysSoOnceAndRetries) {
    const std::string blocker = folder / "blocker";
    testing_support::writeFile(blocker, "not a folder");
    const std::string dir = blocker + "/data";

    EXPECT_EQ(Settings::open(dir), Settings::OpenStatus::InMemory);
    Settings::setInt("money", 700);
    Settings::commitFrame();
    Settings::setInt("money", 800);
    Settings::commitFrame();
    EXPECT_FALSE(Settings::save());
    EXPECT_EQ(Settings::getInt("money"), 800);
    // Two commits and a save have failed by now, yet the player is told once.
    EXPECT_EQ(noticesContaining("cannot save to"), 1);
    EXPECT_EQ(noticesContaining("playing on in memory"), 1);

    std::filesystem::remove(blocker);
    // The next commit after the retry interval finds the folder usable.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // A new value is needed, as a commit with nothing changed does not retry.
    Settings::setInt("unlockedlevel", 4);
    Settings::commitFrame();
    EXPECT_EQ(noticesContaining("again"), 1);
    // Set while the folder was blocked, so the retry has to write all values held in memory, not
    // just the latest change.
    EXPECT_EQ(valueOnDisk(dir + "/" + Settings::kFileName, "money"), "800");
    EXPECT_EQ(valueOnDisk(dir + "/" + Settings::kFileName, "unlockedlevel"), "4");
    Settings::close();
    ASSERT_EQ(Settings::open(dir), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 800);
}

// As root, permissions do not stop writes, so the child gives up root before opening.
TEST_F(SettingsTest, ReadOnlyFolderShowsSavedProgressAndPlaysOnInMemory) {
    Settings::open(folder.path());
    Settings::setInt("money", 1234);
    Settings::setString("israted", "yes");
    // Closed before the fork, so the child opens its own connection; SQLite connections must not
    // be carried across a fork.
    Settings::close();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod((folder / Settings::kFileName).c_str(), 0444), 0);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because once the user is changed the process may no longer change
        // its group. Exit code 90 means root could not be given up.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        // Failed expectations in the child would not reach the parent's results, so they travel as
        // an exit code. A later failure overwrites an earlier one: if checks 3 and 6 both fail, 6
        // is reported.
        int code = 0;
        if (Settings::open(folder.path()) != Settings::OpenStatus::InMemory) code = 1;
        else if (Settings::getInt("money") != 1234 || Settings::getString("israted") != "yes") code = 2;
        Settings::setInt("money", 1300);
        Settings::commitFrame();
        if (Settings::save()) code = 3;
        if (Settings::getInt("money") != 1300) code = 4;
        if (noticesContaining("cannot save to") != 1) code = 5;
        if (Settings::trouble() != Settings::Trouble::ReadOnly) code = 6;
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 status, 2 values, 3 save claimed success, 4 memory, 5 notices, 6 cause";
    ::chmod(folder.path().c_str(), 0755);
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Opened);
    // Still 1234: the child's 1300 lived only in its memory.
    EXPECT_EQ(Settings::getInt("money"), 1234);
}

TEST(DataDirTest, FollowsXdgDataHomeAndTheOverrideAndCreatesTheFolder) {
    TempFolder folder;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards `oldXdg` is
    // only tested for null.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
    EXPECT_EQ(eng::dataDir(), folder / "xdg/tankline");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "xdg/tankline"));

    ::setenv("XDG_DATA_HOME", "relative/path", 1); // not absolute: ignored
    ::setenv("HOME", folder.path().c_str(), 1);
    EXPECT_EQ(eng::dataDir(), folder / ".local/share/tankline");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::dataDir(), folder / ".local/share/tankline");

    // The trailing slash must be gone from the path that dataDir returns.
    eng::setDataDir(folder / "chosen/");
    EXPECT_EQ(eng::dataDir(), folder / "chosen");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "chosen"));
    eng::setDataDir("");

    // The variable is unset at this point, so if it was missing before the test it simply stays
    // missing.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
