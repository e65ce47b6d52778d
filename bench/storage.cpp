// The settings store against the raw costs underneath it: an in-memory read, a frame's commit
// against one bare SQLite upsert transaction, and the explicit flush against one fdatasync.
// Files go to a temporary folder in the working directory (run it on the disk you care about).
#include "engine/core/log.h"
#include "engine/storage/settings.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using eng::Settings;

namespace {

struct BenchFolder {
    std::string path;
    BenchFolder() {
        std::string pattern = (std::filesystem::current_path() / "bench-storage-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

const std::string& folder() {
    static BenchFolder f;
    return f.path;
}

std::string keyName(int i) {
    std::string key = "key";
    key += std::to_string(i);
    return key;
}

// A store holding about as many keys as the game writes.
void openStore() {
    eng::setLogToStderr(false);
    Settings::open(folder() + "/store");
    for (int i = 0; i < 60; ++i) Settings::setInt(keyName(i), i);
    Settings::setString("israted", "no");
    Settings::setInt("unlockedlevel", 3);
    Settings::commitFrame();
}

void BM_Read(benchmark::State& state) {
    openStore();
    for (auto _ : state) benchmark::DoNotOptimize(Settings::getInt("unlockedlevel"));
    Settings::close();
}
BENCHMARK(BM_Read);

void BM_ReadMissingKey(benchmark::State& state) {
    openStore();
    for (auto _ : state) benchmark::DoNotOptimize(Settings::getInt("unlockCount3", 0));
    Settings::close();
}
BENCHMARK(BM_ReadMissingKey);

// One frame: `n` keys changed, then the end-of-frame commit.
void BM_CommitFrame(benchmark::State& state) {
    openStore();
    const int n = int(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back(keyName(i));
    int value = 1000;
    for (auto _ : state) {
        ++value;
        for (const auto& k : keys) Settings::setInt(k, value);
        Settings::commitFrame();
    }
    Settings::close();
}
BENCHMARK(BM_CommitFrame)->Arg(1)->Arg(50)->UseRealTime();

// The floor: one transaction of `n` upserts on a prepared statement, same journal and sync mode.
void BM_BareUpsertTransaction(benchmark::State& state) {
    const std::string path = folder() + "/bare.db";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, type TEXT, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *begin, *commit, *upsert;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO kv (key, type, value) VALUES (?1, 'int', ?2) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    const int n = int(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back(keyName(i));
    int value = 0;
    for (auto _ : state) {
        ++value;
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (const auto& k : keys) {
            sqlite3_bind_text(upsert, 1, k.data(), int(k.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, value);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareUpsertTransaction)->Arg(1)->Arg(50)->UseRealTime();

// Purchases are seconds apart: between measured operations the disk is left to settle, so one
// operation's trailing work (journal commits, discards) does not land on the next. The
// fdatasync floor gets the same pauses.
void settle(benchmark::State& state) {
    state.PauseTiming();
    Settings::waitForBackup();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    state.ResumeTiming();
}

// The coin purchase: two keys changed, then save(). The caller waits for the fully synced
// commit; the backup is written off the main thread.
void BM_ExplicitFlush(benchmark::State& state) {
    openStore();
    int value = 0;
    for (auto _ : state) {
        ++value;
        Settings::setInt("money", value);
        Settings::setInt("t2", value & 1);
        Settings::save();
        settle(state);
    }
    Settings::close();
}
BENCHMARK(BM_ExplicitFlush)->Arg(0)->ArgName("settle_ms")->UseRealTime();
BENCHMARK(BM_ExplicitFlush)->Arg(20)->ArgName("settle_ms")->Iterations(200)->UseRealTime();

// The same with the backup's temp file, sync, rename and folder sync counted in.
void BM_ExplicitFlushWithBackup(benchmark::State& state) {
    openStore();
    int value = 0;
    for (auto _ : state) {
        ++value;
        Settings::setInt("money", value);
        Settings::setInt("t2", value & 1);
        Settings::save();
        Settings::waitForBackup();
    }
    Settings::close();
}
BENCHMARK(BM_ExplicitFlushWithBackup)->UseRealTime();

// The floor for a durable write: 64 bytes into a small file, then fdatasync.
void BM_Fdatasync(benchmark::State& state) {
    const std::string path = folder() + "/small";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char bytes[64] = {};
    for (auto _ : state) {
        ++bytes[0];
        if (::pwrite(fd, bytes, sizeof bytes, 0) != sizeof bytes) state.SkipWithError("write failed");
        ::fdatasync(fd);
        settle(state);
    }
    ::close(fd);
}
BENCHMARK(BM_Fdatasync)->Arg(0)->ArgName("settle_ms")->UseRealTime();
BENCHMARK(BM_Fdatasync)->Arg(20)->ArgName("settle_ms")->Iterations(200)->UseRealTime();

} // namespace
