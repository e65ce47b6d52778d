// Outside input that must end in a clear message and exit code 1, never a crash or a hang.
#include "engine/storage/settings.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using testing_support::readFile;
using testing_support::runTankline;
using testing_support::TempFolder;
using testing_support::writeFile;

TEST(HostileInput, EveryCommandLineNumberIsFiniteAndInRange) {
    TempFolder t;
    const std::string data = " --data-dir " + t.path() + " ";
    struct Case {
        const char* args;
        const char* option;
    } cases[] = {
        {"--seconds nan", "--seconds"},   {"--seconds inf", "--seconds"},   {"--seconds 1e400", "--seconds"},
        {"--seconds 0", "--seconds"},     {"--step nan", "--step"},         {"--step 1e-400", "--step"},
        {"--frames 18446744073709551616", "--frames"}, {"--frames -1", "--frames"}, {"--frames 1.5", "--frames"},
        {"--frames 0x10", "--frames"},    {"--seed -1", "--seed"},          {"--seed 18446744073709551616", "--seed"},
    };
    // 1e400 overflows a double and 1e-400 underflows; 18446744073709551616 is 2^64, one more than
    // an unsigned 64-bit integer holds. Each must be refused with the option's name, not wrapped
    // or cut short, as reading 1.5 as 1 would be.
    for (const auto& c : cases) {
        auto r = runTankline(data + c.args, 20);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.err.find(std::string(c.option) + ": expected a number from"), std::string::npos)
            << c.args << ": " << r.err;
    }
    // The ends of each range are accepted.
    EXPECT_EQ(runTankline(data + "--seed 18446744073709551615 --step 0.5 --frames 1", 20).code, 0);
    EXPECT_EQ(runTankline(data + "--seed 0 --step 0.001 --seconds 0.001", 20).code, 0);
}

TEST(HostileInput, ScriptFilesMustBeSmallRegularFiles) {
    TempFolder t;
    const std::string fifo = t / "fifo";
    // A plain open of a FIFO for reading blocks until a writer comes, and none does here, so a run
    // that opens it that way before checking its type would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = t / "big.txt";
    // 1 << 20 is 1048576 bytes, exactly 1 MiB, so this file is one byte over the limit.
    writeFile(big, std::string((1 << 20) + 1, '#'));
    struct Case {
        std::string file, why;
    } cases[] = {
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"/dev/urandom", "is not a regular file"},
        {t.path(), "is a folder, not a file"},
        {t / "missing.txt", "No such file or directory"},
        {big, "is larger than 1 MiB"},
    };
    // The two devices never reach an end of file, so reading one whole before judging its size
    // would not finish.
    for (const auto& c : cases) {
        auto r = runTankline("--data-dir " + (t / "d") + " --script " + c.file, 20);
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_NE(r.err.find(c.file + ": " + c.why), std::string::npos) << r.err;
    }
}

TEST(HostileInput, AnUnwritableDumpNamesTheFileAndWhy) {
    TempFolder t;
    // On Linux /dev/full opens normally and fails only when data is written, so the error has to
    // be caught at the write or flush.
    writeFile(t / "s.txt", "dump /dev/full\n");
    const std::string data = "--data-dir " + (t / "d") + " ";
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--frames 1 --dump-state /dev/full", "cannot write the state dump to /dev/full: No space left on device"},
        {"--frames 1 --dump-state " + t / "no/such/folder.json",
         "cannot write the state dump to " + t / "no/such/folder.json" + ": No such file or directory"},
        {"--script " + t / "s.txt", ":1: cannot write the state dump to /dev/full: No space left on device"},
        // The picture encoder's own writing took a full disk for success.
        {"--render --frames 1 --screenshot /dev/full", "screenshot: cannot write /dev/full (No space left on device)"},
    };
    for (const auto& c : cases) {
        auto r = runTankline(data + c.args, 20);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(HostileInput, SavedBytesThatAreNotUtf8NeverEndTheGame) {
    TempFolder t;
    const std::string data = t / "d";
    // A damaged cell can pass the store's integrity check: stray bytes in a value and in a key.
    eng::Settings::open(data);
    eng::Settings::setString("israted", "no\xff\xfe");
    // 0xc3 opens a two-byte sequence that k cannot continue. The escape stops at k because k is no
    // hex digit; a letter from a to f would be read into it.
    eng::Settings::setInt("bad\xc3key", 3);
    eng::Settings::close();

    // The / binds tighter than +, so each t / name is a full path before the strings are joined.
    writeFile(t / "ok.txt", "wait 0.1\ndump " + t / "step.json" + "\nexpect state /saved/israted/type string\n");
    auto r = runTankline("--data-dir " + data + " --script " + t / "ok.txt" + " --dump-state " + t / "exit.json", 30);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* file : {"step.json", "exit.json"}) {
        nlohmann::json dump = nlohmann::json::parse(readFile(t / file));
        // Each bad byte becomes its own U+FFFD, written EF BF BD, so two bad bytes give two of
        // them and the readable "no" stays.
        EXPECT_EQ(dump["saved"]["israted"]["value"], "no\xEF\xBF\xBD\xEF\xBF\xBD") << file;
        EXPECT_EQ(dump["saved"]["bad\xEF\xBF\xBDkey"]["value"], 3) << file;
    }
    // A comparison that shows the bad value fails like any other.
    writeFile(t / "bad.txt", "expect state /saved/israted 1\n");
    r = runTankline("--data-dir " + data + " --script " + t / "bad.txt", 30);
    EXPECT_EQ(r.code, 1);
    // The path names the whole entry, an object with type and value, so it cannot equal 1. The
    // message must print that object although its value holds the bad bytes.
    EXPECT_NE(r.err.find(":1: expected /saved/israted = 1, found {"), std::string::npos) << r.err;
}

TEST(HostileInput, SigtermAndSigintEndTheRunSavingAsANormalExitDoes) {
    // A fresh folder for each signal keeps the first run's backup and dump from passing for the
    // second's.
    for (int sig : {SIGTERM, SIGINT}) {
        TempFolder t;
        // No bound on the run: it goes on in real time until something ends it.
        const pid_t pid = testing_support::startTankline(
            {"--scene", "MainMenu", "--data-dir", t / "d", "--dump-state", t / "exit.json"}, t / "err.txt");
        // A pid of 0 or -1 would make kill signal many processes, this test among them, so a
        // failed start must stop here.
        ASSERT_GT(pid, 0);
        // The store opens after the handlers are in place; the menu's first frame follows.
        for (int i = 0; i < 200 && !testing_support::exists(t / "d/settings.db"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child still runs, so this polls every 50 ms for
        // about 10 s at most.
        for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!WIFEXITED(status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "signal " << sig << " did not end the run: " << readFile(t / "err.txt");
        }
        // That is 143 for SIGTERM (15) and 130 for SIGINT (2). A process killed by the signal's
        // default action has no exit status, so the game must catch the signal and exit by itself.
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << readFile(t / "err.txt");
        EXPECT_TRUE(testing_support::exists(t / "d/settings.db.bak")) << "the exit's backup";
        nlohmann::json dump = nlohmann::json::parse(readFile(t / "exit.json"));
        EXPECT_EQ(dump["saved"]["unlockedlevel"]["value"], 1);
    }
}

} // namespace
