/*
 * Checks how trouble with the saved progress is put into words and shown to the player. The table
 * tests hand reports and changes of trouble straight to the functions that write the texts. The
 * others prepare a data folder, run the game on it, and read the state it dumps and its error
 * output. Settings is shared by the whole process, so a test that opens it closes it before the
 * game runs on the same folder, except where the held lock is what is being tested.
 */
#include "content/save_notice.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

using eng::Settings;
using Status = Settings::OpenStatus;

// Each row pairs a report with the title it must give and phrases its body must contain. Titles
// follow the gravest finding: a value kept aside gives the title only when the store itself
// opened, and is otherwise added to the body of the damage notice.
TEST(SaveNotice, SaysWhatWasRestoredAndWhereTheDamagedFilesAre) {
    // The notice prints the backup's time in local time, so the zone is pinned to make 1767225600
    // read as 00:00 on 01 January. tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::int64_t newYear = 1767225600; // 2026-01-01 00:00 UTC
    struct Case {
        // Filled by position: the status, why the store could not be read, where it was kept,
        // where a damaged backup was kept, the time of the backup restored, and the values kept
        // aside. An empty reason with Restored stands for a store that was missing, not damaged.
        Settings::OpenReport report;
        const char* title;
        // Fragments looked for one by one, so the wording between them may change without breaking
        // the test.
        std::vector<std::string> says;
    } cases[] = {
        {{Status::Restored, "not a database", "/d/settings.db.damaged-1", "", newYear, {}},
         "SAVED PROGRESS DAMAGED",
         {"could not be read", "backup of 01 January 2026, 00:00 was restored", "kept as /d/settings.db.damaged-1"}},
        {{Status::Reset, "truncated", "/d/settings.db.damaged-1", "/d/settings.db.bak.damaged-1", 0, {}},
         "SAVED PROGRESS DAMAGED",
         {"starts fresh", "kept as /d/settings.db.damaged-1", "damaged backup was kept as /d/settings.db.bak.damaged-1"}},
        {{Status::Reset, "truncated", "/d/settings.db.damaged-1", "", 0, {}}, "SAVED PROGRESS DAMAGED", {"starts fresh"}},
        {{Status::Restored, "", "", "", newYear, {}}, "SAVED PROGRESS RESTORED", {"was missing", "01 January 2026"}},
        {{Status::Opened, "", "", "/d/settings.db.bak.damaged-1", 0, {}},
         "BACKUP DAMAGED",
         {"progress is fine", "kept as /d/settings.db.bak.damaged-1"}},
        {{Status::Opened, "", "", "", 0, {{"money", "money.string", Settings::Type::String, Settings::Type::Int}}},
         "SAVED VALUE KEPT ASIDE",
         {"\"money\" held text where a whole number belongs; it was kept as \"money.string\""}},
        {{Status::Reset, "truncated", "/d/settings.db.damaged-1", "", 0,
          {{"Sound", "Sound.int", Settings::Type::Int, Settings::Type::Float}}},
         "SAVED PROGRESS DAMAGED",
         {"starts fresh", "\"Sound\" held a whole number where a number belongs; it was kept as \"Sound.int\""}},
    };
    for (const auto& c : cases) {
        auto text = content::saveNoticeText(c.report);
        // Must stop the test on failure, since the lines below dereference the optional.
        ASSERT_TRUE(text) << c.title;
        EXPECT_EQ(text->title, c.title);
        for (const auto& part : c.says) EXPECT_NE(text->body.find(part), std::string::npos) << text->body;
    }
    // The status alone does not decide silence: Opened is quiet here, but in the table it speaks
    // when there is a damaged backup or a value kept aside.
    for (Status quiet : {Status::Opened, Status::Created, Status::InMemory})
        EXPECT_FALSE(content::saveNoticeText({quiet, "", "", "", 0, {}})) << eng::toString(quiet);
}

TEST(SaveNotice, ShowsOnTheNextScreenAndEveryOneAfterUntilClosed) {
    testing_support::TempFolder t;
    const std::string data = t / "d";
    Settings::open(data);
    Settings::setInt("TermsShown", 1); // the start-up screen moves on by itself
    ASSERT_TRUE(Settings::save());
    Settings::close(); // leaves the backup
    // Overwritten only after the store is closed, so the next start meets a file that is no
    // database beside a good backup.
    testing_support::writeFile(data + "/" + Settings::kFileName, "not a store at all");

    // The card must be up on the start-up screen and still be there after the 11-second wait has
    // led to the menu, so it has to outlive a change of scene. The last wait lets the click take
    // effect before the state is dumped.
    testing_support::writeFile(t / "s.txt", "wait 0.1\n"
                                            "expect active SaveNotice/Notice/Card/Ok\n"
                                            "wait 11\n"
                                            "expect scene MainMenu\n"
                                            "expect active SaveNotice/Notice/Card/Ok\n"
                                            "click SaveNotice/Notice/Card/Ok\n"
                                            "wait 0.1\n");
    // The / binds tighter than +, so each file name is joined to the folder before it goes into
    // the command line.
    auto r = testing_support::runTankline("--data-dir " + data + " --script " + t / "s.txt" + " --dump-state " +
                                          t / "out.json");
    ASSERT_EQ(r.code, 0) << r.err;
    auto dump = nlohmann::json::parse(testing_support::readFile(t / "out.json"));
    EXPECT_FALSE(dump["canvases"].contains("SaveNotice")) << dump["canvases"].dump();
    // The next start finds a good store and says nothing.
    r = testing_support::runTankline("--data-dir " + data + " --frames 2 --dump-state " + t / "again.json");
    ASSERT_EQ(r.code, 0) << r.err;
    dump = nlohmann::json::parse(testing_support::readFile(t / "again.json"));
    EXPECT_FALSE(dump["canvases"].contains("SaveNotice"));
}

TEST(SavingNotice, SaysWhyProgressIsNotSavedAndWhenItIsAgain) {
    using T = Settings::Trouble;
    // The current trouble picks the title, and the earlier one tells whether anything changed.
    // ReadOnly to Removed speaks again because the cause is new, Full to None reports the
    // recovery, and an unchanged state stays quiet even while the trouble lasts.
    const struct {
        T before, now;
        const char* title; // nullptr: nothing to say
    } cases[] = {
        {T::None, T::ReadOnly, "Progress is not being saved: the data folder is read-only"},
        {T::None, T::Full, "Progress is not being saved: the disk is full"},
        {T::ReadOnly, T::Removed, "Progress is not being saved: the data folder was removed"},
        {T::None, T::Unreadable, "Progress is not being saved: the saved file cannot be read"},
        {T::None, T::Failing, "Progress is not being saved: the disk reports errors"},
        {T::None, T::InUse, "Progress is not being saved: another copy of the game is running"},
        {T::Full, T::None, "Saving again"},
        {T::Full, T::Full, nullptr},
        {T::None, T::None, nullptr},
    };
    for (const auto& c : cases) {
        const auto text = content::savingNoticeText(c.before, c.now);
        if (!c.title) {
            // The message is built only when the check fails, that is when there is a text to
            // dereference.
            EXPECT_FALSE(text) << text->title;
            continue;
        }
        ASSERT_TRUE(text) << c.title;
        EXPECT_EQ(text->title, c.title);
        EXPECT_FALSE(text->body.empty());
    }
}

// A saved file that cannot be read (a symlink loop: it works as root too) is a reason the player
// must see on every screen, not only in the log.
TEST(SavingNotice, ShowsOverTheMenuAndOverALevelAndGoesToTheLog) {
    testing_support::TempFolder t;
    const std::string data = t / "d";
    std::filesystem::create_directory(data);
    // The target is the bare file name, taken relative to the link's own folder, so the link leads
    // to itself and opening it fails whatever the user's rights.
    std::filesystem::create_symlink(Settings::kFileName, data + "/" + Settings::kFileName);
    // Both starts use the same folder, so the second run depends on the first having left the link
    // in place.
    for (const char* start : {"--scene MainMenu", "--level 1"}) {
        SCOPED_TRACE(start);
        const auto r = testing_support::runTankline(std::string(start) + " --frames 5 --data-dir " + data +
                                                    " --dump-state " + t / "out.json");
        ASSERT_EQ(r.code, 0) << r.err;
        const auto dump = nlohmann::json::parse(testing_support::readFile(t / "out.json"));
        EXPECT_TRUE(dump["canvases"].contains("SavingNotice")) << dump["canvases"].dump();
        EXPECT_NE(r.err.find("Progress is not being saved: the saved file cannot be read"), std::string::npos)
            << r.err;
        // The game must not replace or remove a file it could not read: the link still points to
        // itself after each run.
        EXPECT_EQ(std::filesystem::read_symlink(data + "/" + Settings::kFileName), Settings::kFileName);
    }
}

// Coins stored as text (an old or hand-edited file) read as 0, and the menu's first-run step
// wrote 0 over them without a word.
TEST(SaveNotice, AWrongTypedValueIsKeptAsideAndNamedBeforeTheMenuWritesItsDefault) {
    testing_support::TempFolder t;
    const std::string data = t / "d";
    Settings::open(data);
    // Stored under the right name but as text, while the game keeps its coins as a whole number.
    Settings::setString("money", "5000");
    Settings::setInt("TermsShown", 1);
    Settings::close();

    const std::string args = "--scene MainMenu --frames 5 --data-dir " + data + " --dump-state " + t / "out.json";
    auto r = testing_support::runTankline(args);
    ASSERT_EQ(r.code, 0) << r.err;
    auto dump = nlohmann::json::parse(testing_support::readFile(t / "out.json"));
    // The old text moves to a key with its type added, which leaves "money" free for the menu's
    // default of 0. Were the default written first, the 5000 would be lost.
    EXPECT_EQ(dump["saved"]["money.string"]["value"], "5000");
    EXPECT_EQ(dump["saved"]["money"]["value"], 0);
    EXPECT_TRUE(dump["canvases"].contains("SaveNotice")) << dump["canvases"].dump();
    EXPECT_NE(r.err.find("\"money\" holds a string, not a int; kept it as \"money.string\""), std::string::npos)
        << r.err;
    // The same folder again: "money" is now a whole number, so there is nothing to move and no
    // notice, and the text kept by the first run must still be there.
    r = testing_support::runTankline(args);
    ASSERT_EQ(r.code, 0) << r.err;
    dump = nlohmann::json::parse(testing_support::readFile(t / "out.json"));
    EXPECT_FALSE(dump["canvases"].contains("SaveNotice")) << "told once";
    EXPECT_EQ(dump["saved"]["money.string"]["value"], "5000");
}

// The store keeps its file locked while the game runs (its log's index is in the process's own
// memory), so a second copy cannot save: it says why, and the first copy's progress stays whole.
TEST(SavingNotice, ASecondCopyOfTheGameSaysItCannotSaveAndLowersNothing) {
    testing_support::TempFolder t;
    const std::string data = t / "d";
    Settings::open(data);
    Settings::setInt("money", 5000);
    Settings::setInt("unlockedlevel", 6);
    Settings::setInt("TermsShown", 1);
    ASSERT_TRUE(Settings::save());
    // The backup is finished before money changes again, so the 5200 below cannot be part of it.
    Settings::waitForBackup();
    Settings::setInt("money", 5200); // only in the log, which the second copy cannot see
    Settings::commitFrame();

    // Settings stays open across this run on purpose. This process holds the lock, and closing it
    // first would let the game open the store and say nothing.
    const auto r = testing_support::runTankline("--scene MainMenu --frames 5 --data-dir " + data + " --dump-state " +
                                                t / "out.json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Progress is not being saved: another copy of the game is running"), std::string::npos)
        << r.err;
    const auto dump = nlohmann::json::parse(testing_support::readFile(t / "out.json"));
    EXPECT_TRUE(dump["canvases"].contains("SavingNotice"));
    // Level 6 was saved before the run, so the second copy can read it. Its money is not checked,
    // because the latest amount is only in the log.
    EXPECT_EQ(dump["saved"]["unlockedlevel"]["value"], 6) << "it plays on what it can read";

    // The first copy goes on saving after the second has gone. Opened, rather than Restored or
    // Reset, shows the store came through whole, and 5300 with level 6 shows that the second copy
    // wrote no defaults over it.
    Settings::setInt("money", 5300);
    Settings::close();
    ASSERT_EQ(Settings::open(data), Settings::OpenStatus::Opened);
    EXPECT_EQ(Settings::getInt("money"), 5300);
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 6);
    Settings::close();
}

} // namespace
