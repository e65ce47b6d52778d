/*
 * Checks the notice shown after saved progress was damaged, missing or restored, first as text and
 * then on screen. The first test passes hand-built open reports to saveNoticeText and looks for
 * phrases in the title and body. The second damages a real settings file, runs the game on it with
 * a script and reads the state it dumps. Order matters there: the store is saved and closed before
 * its file is overwritten, so that a backup exists to restore from.
 */
#include "content/save_notice.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

namespace {

using eng::Settings;
using Status = Settings::OpenStatus;

TEST(SaveNotice, SaysWhatWasRestoredAndWhereTheDamagedFilesAre) {
    // The expected bodies contain a clock time, so the zone is pinned to UTC; tzset makes the C
    // library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::int64_t newYear = 1767225600; // 2026-01-01 00:00 UTC
    struct Case {
        Settings::OpenReport report;
        const char* title;
        std::vector<std::string> says;
    } cases[] = {
        {{Status::Restored, "not a database", "/d/settings.db.damaged-1", "", newYear},
         "SAVED PROGRESS DAMAGED",
         {"could not be read", "backup of 01 January 2026, 00:00 was restored", "kept as /d/settings.db.damaged-1"}},
        {{Status::Reset, "truncated", "/d/settings.db.damaged-1", "/d/settings.db.bak.damaged-1", 0},
         "SAVED PROGRESS DAMAGED",
         {"starts fresh", "kept as /d/settings.db.damaged-1", "damaged backup was kept as /d/settings.db.bak.damaged-1"}},
        {{Status::Reset, "truncated", "/d/settings.db.damaged-1", "", 0}, "SAVED PROGRESS DAMAGED", {"starts fresh"}},
        {{Status::Restored, "", "", "", newYear}, "SAVED PROGRESS RESTORED", {"was missing", "01 January 2026"}},
        {{Status::Opened, "", "", "/d/settings.db.bak.damaged-1", 0},
         "BACKUP DAMAGED",
         {"progress is fine", "kept as /d/settings.db.bak.damaged-1"}},
    };
    for (const auto& c : cases) {
        auto text = content::saveNoticeText(c.report);
        // Fatal, because the text is dereferenced on the next lines.
        ASSERT_TRUE(text) << c.title;
        EXPECT_EQ(text->title, c.title);
        for (const auto& part : c.says) EXPECT_NE(text->body.find(part), std::string::npos) << text->body;
    }
    // Opened appears here and in the last case above: with no damaged backup named it stays quiet,
    // with one it speaks.
    for (Status quiet : {Status::Opened, Status::Created, Status::InMemory})
        EXPECT_FALSE(content::saveNoticeText({quiet, "", "", "", 0})) << eng::toString(quiet);
}

TEST(SaveNotice, ShowsOnTheNextScreenAndEveryOneAfterUntilClosed) {
    testing_support::TempFolder t;
    const std::string data = t / "d";
    Settings::open(data);
    Settings::setInt("TermsShown", 1); // the start-up screen moves on by itself
    ASSERT_TRUE(Settings::save());
    Settings::close(); // leaves the backup
    // Only the main file is overwritten, so the next start meets an unreadable store beside a good
    // backup.
    testing_support::writeFile(data + "/" + Settings::kFileName, "not a store at all");

    // The notice is checked at 0.1 s and again 11 s later on MainMenu, so it has to outlast the
    // move between screens; after that the click closes it.
    testing_support::writeFile(t / "s.txt", "wait 0.1\n"
                                            "expect active SaveNotice/Notice/Card/Ok\n"
                                            "wait 11\n"
                                            "expect scene MainMenu\n"
                                            "expect active SaveNotice/Notice/Card/Ok\n"
                                            "click SaveNotice/Notice/Card/Ok\n"
                                            "wait 0.1\n");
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

} // namespace
