// Damaged, foreign and newer files: each one is set aside untouched, the game gets working
// values (the backup's, or the defaults), and one log line says what happened.
#include "engine/core/log.h"
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using eng::Settings;
using testing_support::TempFolder;

namespace {

void setPragma(const std::string& path, const std::string& pragma) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Replaces bytes in place and keeps the file's length, so the damage is to content and not to
// size. The bounds check matters because replace() would otherwise lengthen the file or throw when
// the offset lies past its end.
void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    std::string data = testing_support::readFile(path);
    ASSERT_LE(offset + bytes.size(), data.size());
    data.replace(offset, bytes.size(), bytes);
    testing_support::writeFile(path, data);
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string garbage(size_t n) {
    std::mt19937 rng(7);
    std::string out(n, '\0');
    for (auto& c : out) c = char(rng());
    return out;
}

// An SQLite file begins with a 100-byte header; without it the file is no longer recognised as a
// database.
void zeroHeader(const std::string& path) { overwrite(path, 0, std::string(100, '\0')); }
// With 4096-byte pages this hits bytes 4096 to 8191. The header on the first page stays intact, so
// the damage shows up only when the content is looked at.
void garbageOverSecondPage(const std::string& path) { overwrite(path, 4096, garbage(4096)); }
void truncateToHalf(const std::string& path) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}
void empty(const std::string& path) { testing_support::writeFile(path, ""); }
// The old file is removed first so that sqlite3_open creates a new one. The result is a perfectly
// valid database that differs by its application id and its tables.
void foreignDatabase(const std::string& path) {
    std::filesystem::remove(path);
    setPragma(path, "PRAGMA application_id = 1234; CREATE TABLE notes (text); INSERT INTO notes VALUES ('hi')");
}
// Only the version number changes and the saved values stay intact, yet the store is expected to
// set the file aside and use the backup.
void newerVersion(const std::string& path) { setPragma(path, "PRAGMA user_version = 2"); }
void missing(const std::string& path) { std::filesystem::remove(path); }

// One kind of damage and its expected outcome. The notice is a piece of text that the single log
// line must contain, and the name becomes part of the test's name.
struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> damageMain; // empty: the store stays good
    std::function<void(const std::string&)> damageBackup; // empty: the backup stays good
    Settings::OpenStatus expected;
    const char* notice;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SettingsDamageTest : public ::testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override { eng::setLogToStderr(false); }
    void TearDown() override {
        // Closing here also covers a test that a failed ASSERT ended while the store was still
        // open.
        Settings::close();
        eng::setLogToStderr(true);
    }
};

// Backup: money 900 and the level keys. Main file afterwards: money 1500 and enough long
// entries to span several pages, so truncation and a garbage page hit real data.
void makeSavedGame(const TempFolder& folder) {
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Created);
    Settings::setInt("money", 900);
    Settings::setInt("unlockedlevel", 3);
    Settings::setString("israted", "yes");
    ASSERT_TRUE(Settings::save());
    // The backup has to be finished before the money changes. This is what keeps 900 in the backup
    // and 1500 in the main file, so a test can tell which of them a value came from.
    Settings::waitForBackup();
    Settings::setInt("money", 1500);
    // 200 values of 100 characters are 20000 bytes before keys and row overhead, enough to pass
    // the five-page check below (20480 bytes).
    for (int i = 0; i < 200; ++i) Settings::setString("filler" + std::to_string(i), std::string(100, 'f'));
    Settings::commitFrame();
    Settings::close(); // checkpoints: the main file alone holds everything
    // The damage helpers touch the main file alone, and a leftover write-ahead log could still
    // hold good copies of the pages they spoil.
    ASSERT_FALSE(testing_support::exists(folder / (std::string(Settings::kFileName) + "-wal")));
    ASSERT_GT(std::filesystem::file_size(folder / Settings::kFileName), 5 * 4096u);
}

// rfind() with position 0 tests whether the name starts with the prefix. Write-ahead logs set
// aside along with a database are skipped, so the count is of databases only.
std::vector<std::string> setAsideFiles(const TempFolder& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix + ".damaged-", 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(name);
    }
    return out;
}

TEST_P(SettingsDamageTest, ReachesWorkingValuesWithANotice) {
    const DamageCase& c = GetParam();
    TempFolder folder;
    makeSavedGame(folder);
    const std::string main = folder / Settings::kFileName;
    const std::string backup = folder / Settings::kBackupName;
    if (c.damageMain) c.damageMain(main);
    if (c.damageBackup) c.damageBackup(backup);
    // Read after the damage and before open(), to have the exact bytes that the set-aside file
    // must still contain. MissingMainFile leaves nothing to read, hence the check for existence.
    const std::string damagedMain = testing_support::exists(main) ? testing_support::readFile(main) : "";
    const std::string damagedBackup = testing_support::readFile(backup);

    eng::clearLog();
    const Settings::OpenStatus status = Settings::open(folder.path());
    ASSERT_EQ(status, c.expected) << eng::toString(status);
    if (c.expected == Settings::OpenStatus::Opened) {
        EXPECT_EQ(Settings::getInt("money"), 1500);
    } else if (c.expected == Settings::OpenStatus::Restored) {
        EXPECT_EQ(Settings::getInt("money"), 900);
        EXPECT_EQ(Settings::getInt("unlockedlevel"), 3);
        EXPECT_EQ(Settings::getString("israted", "no"), "yes");
        // The filler entries were written after the backup, so finding one would mean that values
        // from the damaged main file had leaked in.
        EXPECT_FALSE(Settings::hasKey("filler0"));
    } else {
        EXPECT_TRUE(Settings::entries().empty());
        EXPECT_EQ(Settings::getInt("money", -1), -1);
    }

    // One line names what happened and where the old file went; that file is byte for byte
    // what was found.
    ASSERT_EQ(eng::logLines().size(), 1u) << (eng::logLines().empty() ? "" : eng::logLines()[0]);
    const std::string& line = eng::logLines()[0];
    EXPECT_NE(line.find(c.notice), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // The same, for the player: what was restored and where the damaged files are.
    const Settings::OpenReport& report = Settings::lastOpen();
    EXPECT_EQ(report.status, status);
    EXPECT_EQ(report.restoredFrom != 0, status == Settings::OpenStatus::Restored);
    // MissingMainFile has a damage function but leaves no file to set aside, so it belongs in the
    // other branch. The string_view makes this a comparison of text, where two char pointers would
    // be compared by address.
    if (c.damageMain && std::string_view(c.name) != "MissingMainFile") {
        const auto aside = setAsideFiles(folder, Settings::kFileName);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find(folder / aside[0]), std::string::npos) << line;
        EXPECT_EQ(testing_support::readFile(folder / aside[0]), damagedMain);
        EXPECT_EQ(report.movedTo, folder / aside[0]);
        EXPECT_FALSE(report.reason.empty());
    } else {
        EXPECT_EQ(report.movedTo, "");
    }
    if (c.damageBackup) {
        const auto aside = setAsideFiles(folder, Settings::kBackupName);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
        EXPECT_EQ(testing_support::readFile(folder / aside[0]), damagedBackup);
        EXPECT_EQ(report.backupMovedTo, folder / aside[0]);
    }

    // The store works: values written now survive a restart without further notices.
    Settings::setInt("money", 2000);
    Settings::commitFrame();
    Settings::close();
    eng::clearLog();
    ASSERT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 2000);
    // Even a good open logs a line if it had to repair something, so an empty log shows that the
    // recovery was complete the first time.
    EXPECT_TRUE(eng::logLines().empty());
}

// A std::function built from a null function pointer is empty, so the test's "if (c.damageMain)"
// is false and that file is left alone.
void (*const noDamage)(const std::string&) = nullptr;

// The lambda names each test after its case, so names must be unique and made of letters and
// digits. Renaming MissingMainFile also means changing the comparison in the test body.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsDamageTest,
    ::testing::Values(
        DamageCase{"ZeroedHeader", zeroHeader, noDamage, Settings::OpenStatus::Restored, "not a database"},
        DamageCase{"GarbageOverAPage", garbageOverSecondPage, noDamage, Settings::OpenStatus::Restored,
                   "is damaged"},
        DamageCase{"Truncated", truncateToHalf, noDamage, Settings::OpenStatus::Restored, "is damaged"},
        DamageCase{"Empty", empty, noDamage, Settings::OpenStatus::Restored, "empty file"},
        DamageCase{"ForeignApplicationId", foreignDatabase, noDamage, Settings::OpenStatus::Restored,
                   "another program"},
        DamageCase{"NewerVersion", newerVersion, noDamage, Settings::OpenStatus::Restored, "newer version"},
        DamageCase{"MissingMainFile", missing, noDamage, Settings::OpenStatus::Restored, "was missing"},
        DamageCase{"BackupDamagedBesideAGoodStore", noDamage, zeroHeader, Settings::OpenStatus::Opened,
                   "the backup"},
        DamageCase{"MainAndBackupDamaged", zeroHeader, garbageOverSecondPage, Settings::OpenStatus::Reset,
                   "starting with default settings"},
        DamageCase{"MainDamagedBackupEmpty", truncateToHalf, empty, Settings::OpenStatus::Reset,
                   "backup is damaged too"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store is closed without save() or a milestone, so no backup exists. With the header gone
// there is nothing to restore from and the result is Reset, not Restored.
TEST(SettingsDamage, DamagedFileWithoutBackupStartsFromDefaults) {
    eng::setLogToStderr(false);
    TempFolder folder;
    Settings::open(folder.path());
    Settings::setInt("money", 10);
    Settings::close();
    zeroHeader(folder / Settings::kFileName);
    eng::clearLog();
    EXPECT_EQ(Settings::open(folder.path()), Settings::OpenStatus::Reset);
    EXPECT_FALSE(Settings::hasKey("money"));
    EXPECT_TRUE(eng::logContains("there is no backup; starting with default settings"));
    Settings::close();
    eng::setLogToStderr(true);
}

} // namespace
