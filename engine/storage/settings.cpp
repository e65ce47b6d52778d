#include "engine/storage/settings.h"

#include "engine/core/alongside.h"
#include "engine/core/log.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/store_file.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;
using storage::Verdict;

// While the folder cannot be written, reconnecting is tried at most this often, so a failing
// disk costs a frame nothing but a clock read.
constexpr auto kRetryInterval = std::chrono::seconds(1);

// Together with equal_to<>, is_transparent lets find() take a string_view, so looking up a key
// builds no std::string. A string and a view of the same text hash alike by the standard.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// Where a value in memory came from. Only the merge with a saved file that could not be read at
// start looks at it: a value the run never changed gives way to the file's.
enum class Origin : std::uint8_t { Read, Created, Changed };

struct Slot {
    Settings::Value value;
    bool dirty = false;
    Origin origin = Origin::Read;
};

using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

// Floats compare by bits: rewriting NaN is not a change, and -0 is not 0.
bool sameValue(const Settings::Value& a, const Settings::Value& b) {
    // A change of type is a change even when the number is the same: int 1 and float 1.0 differ.
    if (a.index() != b.index()) return false;
    // With ==, NaN would differ from itself and be written again at every set, while 0.0f
    // (0x00000000) and -0.0f (0x80000000) would count as equal.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::atomic<uint64_t> g_writes = 0;

// Writes backups off the main thread: a milestone must not stall a frame on three syncs.
// Requests made while one is being written collapse into the newest. Without threads (the
// browser) the backup is written at once; the page's files are in memory there.
class BackupWriter {
public:
    // Destroying a std::thread that is still joinable ends the program, so the writer is joined
    // first.
    ~BackupWriter() { wait(); }

    void request(std::string path, std::vector<Settings::Entry> entries) {
        {
            std::lock_guard lock(mutex_);
            pending_ = Job{std::move(path), std::move(entries)};
            if (running_) return;
            running_ = true;
            if (threadsAvailable()) {
                if (thread_.joinable()) thread_.join(); // a finished earlier run
                thread_ = std::thread([this] { run(); });
                return;
            }
        }
        run();
    }

    // The thread is moved out under the lock but joined without it, because run() needs the mutex
    // to finish. run() ends only when no job is pending, so on return the newest request has been
    // tried too.
    void wait() {
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            thread = std::move(thread_);
        }
        if (thread.joinable()) thread.join();
    }

    // Asked every frame, so it takes no lock. The flag guards no data by itself; takeErrors()
    // reads the list under the mutex.
    bool hasErrors() const { return hasErrors_.load(std::memory_order_relaxed); }

    std::vector<std::string> takeErrors() {
        std::lock_guard lock(mutex_);
        hasErrors_ = false;
        return std::exchange(errors_, {});
    }

private:
    struct Job {
        std::string path;
        std::vector<Settings::Entry> entries;
    };

    void run() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (!pending_) {
                    running_ = false;
                    return;
                }
                job = std::move(*pending_);
                pending_.reset();
            }
            std::string error;
            if (!storage::writeFile(job.path, job.entries, false, &error)) {
                std::lock_guard lock(mutex_);
                errors_.push_back("settings: could not write the backup " + job.path + " (" + error + ")");
                hasErrors_ = true;
            }
            ++g_writes;
        }
    }

    std::mutex mutex_;
    std::thread thread_;
    std::optional<Job> pending_;
    bool running_ = false;
    std::vector<std::string> errors_;
    std::atomic<bool> hasErrors_ = false;
};

struct Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* syncFull = nullptr;
    sqlite3_stmt* syncNormal = nullptr;
};

struct Store {
    enum class Mode { Closed, Memory, File };
    Mode mode = Mode::Closed;
    std::string folder, mainPath, backupPath;
    sqlite3* db = nullptr; // null while the file cannot be used
    Statements sql;
    Map values;
    std::vector<Map::value_type*> dirty; // nodes of `values`; they never move
    std::vector<Map::node_type> spare;   // nodes with room for a key, for keys first set in play
    bool unsynced = false;               // commits made since the last full sync
    bool troubled = false;               // a failure was reported and nothing was saved since
    Settings::Trouble trouble = Settings::Trouble::None;
    // The saved file exists but could not be read: memory holds the backup's values or defaults,
    // so the file (and the backup) must not be written until it has been read and merged.
    bool unread = false;
    dev_t fileDevice = 0; // the open file's identity, to notice a removed or replaced folder
    ino_t fileInode = 0;
    Clock::time_point nextRetry{};
    BackupWriter backup;
    Settings::OpenReport report; // of the last open()
};

Store& store() {
    static Store s;
    return s;
}

// A key set ten times in a frame is listed once, and the commit writes the value it holds by then.
void markDirty(Map::value_type& node) {
    if (node.second.dirty) return;
    node.second.dirty = true;
    store().dirty.push_back(&node);
}

// Forgets which entries wait to be written but keeps their values. In File mode call it only after
// a successful commit, or the changes never reach the file.
void clearDirty() {
    auto& s = store();
    for (auto* node : s.dirty) node->second.dirty = false;
    s.dirty.clear();
}

// A key first set in play (the coins of a first award, a level's first result) takes one of
// these nodes, so setting it allocates nothing.
constexpr std::size_t kSpareKeys = 16, kKeyRoom = 48;
void stockSpareKeys() {
    auto& s = store();
    s.values.reserve(s.values.size() + kSpareKeys);
    s.dirty.reserve(s.values.size() + kSpareKeys);
    while (s.spare.size() < kSpareKeys) {
        std::string k;
        k.reserve(kKeyRoom);
        k.append(1, '\0').append(std::to_string(s.spare.size())); // no key a caller can ask for
        s.spare.push_back(s.values.extract(s.values.emplace(std::move(k), Slot{}).first));
    }
}

template <class T>
void setValue(std::string_view key, T&& value) {
    auto& s = store();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        Slot slot{Settings::Value(std::forward<T>(value)), false, Origin::Created};
        if (!s.spare.empty() && key.size() <= kKeyRoom) {
            Map::node_type node = std::move(s.spare.back());
            s.spare.pop_back();
            node.key().assign(key);
            node.mapped() = std::move(slot);
            it = s.values.insert(std::move(node)).position;
        } else {
            it = s.values.emplace(std::string(key), std::move(slot)).first;
        }
    } else {
        Settings::Value next(std::forward<T>(value));
        if (sameValue(it->second.value, next)) return;
        it->second.value = std::move(next);
        it->second.origin = Origin::Changed;
    }
    markDirty(*it);
}

// The copy shares nothing with the live map, so the backup thread can work on it while the game
// goes on changing settings. Sorting gives a stable order, which the hash map does not.
std::vector<Settings::Entry> snapshot() {
    std::vector<Settings::Entry> out;
    out.reserve(store().values.size());
    for (const auto& [key, slot] : store().values) out.push_back({key, slot.value});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return out;
}

// The backup thread only collects its messages; they are logged here, on the thread that calls
// Settings.
void reportBackupErrors() {
    auto& s = store();
    if (!s.backup.hasErrors()) return;
    for (const auto& line : s.backup.takeErrors()) log(line);
}

// Why writes fail, told from the SQLite code and from what the folder looks like now.
Settings::Trouble diagnose(int sqliteCode) {
    using T = Settings::Trouble;
    auto& s = store();
    if (s.unread) return T::Unreadable;
    struct stat st {};
    if (::stat(s.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return T::Removed;
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL: return T::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM: return T::ReadOnly;
    default: break;
    }
    struct statvfs fs {};
    if (::statvfs(s.folder.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return T::ReadOnly;
        // A full disk often reaches SQLite as a plain I/O error. Root may use the reserved blocks.
        const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
        if (std::uint64_t(blocks) * fs.f_frsize < 64 * 1024) return T::Full;
    }
    if (::access(s.folder.c_str(), W_OK) != 0) return T::ReadOnly;
    if (::access(s.mainPath.c_str(), F_OK) == 0 && ::access(s.mainPath.c_str(), W_OK) != 0) return T::ReadOnly;
    return T::Failing;
}

// Says once per cause that saving stopped working; the line after the next success says it works
// again.
void reportTrouble(const std::string& what, Settings::Trouble trouble) {
    auto& s = store();
    if (!s.troubled || trouble != s.trouble)
        log("settings: " + what + "; playing on in memory, will retry (" + toString(trouble) + ")");
    s.troubled = true;
    s.trouble = trouble;
    s.nextRetry = Clock::now() + kRetryInterval;
}

// May be called at any time and more than once: sqlite3_finalize ignores null, so a half-prepared
// set from adopt() is fine. Statements go before the connection they belong to.
void closeDb() {
    auto& s = store();
    for (sqlite3_stmt* stmt : {s.sql.begin, s.sql.commit, s.sql.rollback, s.sql.upsert, s.sql.syncFull,
                               s.sql.syncNormal})
        sqlite3_finalize(stmt);
    s.sql = {};
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Takes over a checked connection to the live file. False (connection closed) when it cannot
// be put into the mode the store runs in.
bool adopt(sqlite3* db, std::string* error) {
    auto& s = store();
    s.db = db;
    sqlite3_busy_timeout(db, 100); // another copy of the game on the same folder
    auto prepare = [&](const char* text, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    char* message = nullptr;
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
                           &message) == SQLITE_OK;
    if (ok) {
        ok = prepare("BEGIN", &s.sql.begin) && prepare("COMMIT", &s.sql.commit) &&
             prepare("ROLLBACK", &s.sql.rollback) && prepare(storage::kUpsertSql, &s.sql.upsert) &&
             prepare("PRAGMA synchronous = FULL", &s.sql.syncFull) &&
             prepare("PRAGMA synchronous = NORMAL", &s.sql.syncNormal);
    }
    if (!ok) {
        *error = message ? message : sqlite3_errmsg(db);
        closeDb();
    }
    sqlite3_free(message);
    struct stat st {};
    if (ok && ::stat(s.mainPath.c_str(), &st) == 0) {
        s.fileDevice = st.st_dev;
        s.fileInode = st.st_ino;
    }
    return ok;
}

// The file at the path is no longer the one the connection writes to: the folder was removed or
// replaced while the game ran.
bool fileWasReplaced() {
    auto& s = store();
    struct stat st {};
    return ::stat(s.mainPath.c_str(), &st) != 0 || st.st_dev != s.fileDevice || st.st_ino != s.fileInode;
}

// The saved file is read for the first time after the run began on the backup or on defaults:
// the file's values win over the ones the run never changed and over defaults the run created,
// and no saved number is lowered. Everything ends up written back.
void mergeUnread(const std::vector<Settings::Entry>& entries) {
    auto& s = store();
    std::unordered_set<std::string_view> inFile;
    for (const auto& e : entries) {
        inFile.insert(e.key);
        auto it = s.values.find(e.key);
        if (it == s.values.end()) {
            s.values.emplace(e.key, Slot{e.value});
            continue;
        }
        Slot& slot = it->second;
        const int* mine = std::get_if<int>(&slot.value);
        const int* saved = std::get_if<int>(&e.value);
        if (mine && saved) slot.value = std::max(*mine, *saved);
        else if (slot.origin != Origin::Changed) slot.value = e.value;
        markDirty(*it);
    }
    for (auto& node : s.values)
        if (!inFile.contains(node.first)) markDirty(node);
}

// Brings file values into memory. On the first load memory is empty; on a later reconnect memory
// is what the player has seen, so it wins, and whatever the file lacks or holds differently is
// written back at the next commit.
void merge(const std::vector<Settings::Entry>& entries, bool initial) {
    auto& s = store();
    if (initial) {
        for (const auto& e : entries) s.values.insert_or_assign(e.key, Slot{e.value});
        return;
    }
    if (s.unread) {
        mergeUnread(entries);
        s.unread = false;
        return;
    }
    std::unordered_set<std::string_view> inFile;
    for (const auto& e : entries) {
        inFile.insert(e.key);
        auto it = s.values.find(e.key);
        if (it == s.values.end()) s.values.emplace(e.key, Slot{e.value});
        else if (!sameValue(it->second.value, e.value)) markDirty(*it);
    }
    for (auto& node : s.values)
        if (!inFile.contains(node.first)) markDirty(node);
}

// Whole seconds since the epoch, or 0 when the file cannot be examined.
std::int64_t modifiedTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? std::int64_t(st.st_mtime) : 0;
}

// The header is checked first, and a backup that fails there is not loaded at all. Immutable
// access is tried only after Unavailable; a Damaged verdict stands.
storage::Loaded loadBackup() {
    auto& s = store();
    storage::Check head = storage::checkHeader(s.backupPath);
    if (head.verdict != Verdict::Ok) return storage::Loaded{head, {}, 0, nullptr};
    storage::Loaded loaded = storage::loadFile(s.backupPath, storage::Access::ReadOnly, false);
    if (loaded.check.verdict == Verdict::Unavailable)
        loaded = storage::loadFile(s.backupPath, storage::Access::Immutable, false);
    return loaded;
}

void reportSkipped(const storage::Loaded& loaded, const std::string& path) {
    if (loaded.skipped > 0)
        log("settings: ignored " + std::to_string(loaded.skipped) + " unreadable entries in " + path);
}

// The folder or file cannot be used now: play on in memory. On the first open, show the player
// whatever can still be read: the file, else its backup. A file that is there but cannot be read
// is kept from every write until it can be.
Settings::OpenStatus unavailable(bool initial, const std::string& reason, bool valuesLoaded = false,
                                 Settings::Trouble cause = Settings::Trouble::None) {
    auto& s = store();
    closeDb();
    if (initial && !valuesLoaded) {
        const storage::Check head = storage::checkHeader(s.mainPath);
        storage::Loaded loaded;
        loaded.check = head;
        if (head.verdict == Verdict::Ok) loaded = storage::loadFile(s.mainPath, storage::Access::Immutable, false);
        if (loaded.check.verdict != Verdict::Ok) {
            struct stat st {};
            s.unread = head.verdict != Verdict::Missing && ::lstat(s.mainPath.c_str(), &st) == 0;
            if (s.unread) s.report.reason = loaded.check.reason;
            storage::Loaded backup = loadBackup();
            if (backup.check.verdict == Verdict::Ok) {
                loaded = std::move(backup);
                if (s.unread) s.report.restoredFrom = modifiedTime(s.backupPath);
            }
        }
        if (loaded.check.verdict == Verdict::Ok) merge(loaded.entries, true);
    }
    reportTrouble("cannot save to " + s.folder + " (" + reason + ")",
                  cause != Settings::Trouble::None ? cause : diagnose(SQLITE_OK));
    return Settings::OpenStatus::InMemory;
}

// Writes a new live file holding `entries` and opens it.
bool install(const std::vector<Settings::Entry>& entries, bool initial, std::string* error) {
    auto& s = store();
    ++g_writes;
    if (!storage::writeFile(s.mainPath, entries, true, error)) return false;
    storage::Loaded loaded = storage::loadFile(s.mainPath, storage::Access::ReadWrite, true);
    if (loaded.check.verdict != Verdict::Ok) {
        *error = loaded.check.reason;
        return false;
    }
    if (!adopt(loaded.db, error)) return false;
    merge(loaded.entries, initial);
    return true;
}

// Does nothing unless the verdict is Damaged: a missing or unreadable backup stays as it is. A
// failed move is not logged.
void setAsideDamagedBackup(const storage::Loaded& backup, bool initial) {
    auto& s = store();
    std::string aside, error;
    if (backup.check.verdict != Verdict::Damaged || !storage::setAside(s.backupPath, &aside, &error)) return;
    log("settings: the backup " + s.backupPath + " is damaged (" + backup.check.reason + "); moved it to " + aside);
    if (initial) s.report.backupMovedTo = aside;
}

// Prefers the backup to an empty file. On a reconnect, install() merges with memory winning, so
// the backup only adds keys that memory lacks.
Settings::OpenStatus missingFile(bool initial) {
    auto& s = store();
    storage::Loaded backup = loadBackup();
    std::string error;
    if (backup.check.verdict == Verdict::Ok) {
        const std::int64_t backupTime = modifiedTime(s.backupPath);
        if (!install(backup.entries, initial, &error)) {
            // The new file could not be made, but the backup was readable, so the player still
            // gets its values for this session.
            if (initial) merge(backup.entries, true);
            return unavailable(initial, error, true);
        }
        log("settings: " + s.mainPath + " was missing; restored the backup " + s.backupPath);
        if (initial) s.report.restoredFrom = backupTime;
        return Settings::OpenStatus::Restored;
    }
    setAsideDamagedBackup(backup, initial);
    if (!install({}, initial, &error)) return unavailable(initial, error);
    return Settings::OpenStatus::Created;
}

// Moves the damaged file aside before a new one takes its name, so its content is kept. Then it
// starts from the backup, or from nothing, and puts the whole story into a single log line.
Settings::OpenStatus damagedFile(bool initial, const std::string& reason) {
    auto& s = store();
    // The connection must be gone before the file under it is moved.
    closeDb();
    std::string aside, error;
    if (!storage::setAside(s.mainPath, &aside, &error)) {
        // The damaged file still holds the name, so no new one is written; the backup's values are
        // used in memory only.
        if (initial) {
            storage::Loaded backup = loadBackup();
            if (backup.check.verdict == Verdict::Ok) merge(backup.entries, true);
        }
        return unavailable(initial, s.mainPath + " is damaged (" + reason + ") and cannot be moved aside: " + error,
                           true);
    }
    std::string line = "settings: " + s.mainPath + " is damaged (" + reason + "); moved it to " + aside;
    if (initial) {
        s.report.reason = reason;
        s.report.movedTo = aside;
    }
    storage::Loaded backup = loadBackup();
    const std::int64_t backupTime = modifiedTime(s.backupPath);
    std::vector<Settings::Entry> entries;
    // Reset stays the answer unless a readable backup turns up below.
    Settings::OpenStatus status = Settings::OpenStatus::Reset;
    if (backup.check.verdict == Verdict::Ok) {
        entries = std::move(backup.entries);
        status = Settings::OpenStatus::Restored;
        line += "; restored the backup " + s.backupPath;
        if (initial) s.report.restoredFrom = backupTime;
    } else if (backup.check.verdict == Verdict::Damaged) {
        std::string backupAside;
        if (storage::setAside(s.backupPath, &backupAside, &error)) {
            line += "; the backup is damaged too (" + backup.check.reason + "), moved it to " + backupAside;
            if (initial) s.report.backupMovedTo = backupAside;
        } else
            line += "; the backup is damaged too (" + backup.check.reason + ")";
        line += "; starting with default settings";
    } else if (backup.check.verdict == Verdict::Unavailable) {
        line += "; the backup cannot be read (" + backup.check.reason + "); starting with default settings";
    } else {
        line += "; there is no backup; starting with default settings";
    }
    log(line);
    if (!install(entries, initial, &error)) {
        // `entries` is empty without a usable backup, and then this adds nothing.
        if (initial) merge(entries, true);
        return unavailable(initial, error, true);
    }
    return status;
}

// Opens the live file, repairing what can be repaired. Leaves s.db set on success.
Settings::OpenStatus connect(bool initial) {
    auto& s = store();
    std::string error;
    if (!makeDirectories(s.folder, &error)) return unavailable(initial, error);
    if (initial) {
        storage::removeTemporaries(s.mainPath);
        storage::removeTemporaries(s.backupPath);
    }
    const storage::Check head = storage::checkHeader(s.mainPath);
    switch (head.verdict) {
    case Verdict::Missing: return missingFile(initial);
    case Verdict::Damaged: return damagedFile(initial, head.reason);
    case Verdict::Unavailable: return unavailable(initial, head.reason, false, Settings::Trouble::Unreadable);
    case Verdict::Ok: break;
    }
    storage::Loaded loaded = storage::loadFile(s.mainPath, storage::Access::ReadWrite, true);
    switch (loaded.check.verdict) {
    case Verdict::Ok: break;
    case Verdict::Damaged: return damagedFile(initial, loaded.check.reason);
    default:
        if ((loaded.check.sqliteCode & 0xff) == SQLITE_BUSY) {
            // Another copy of the game holds the file, and what it wrote lately is in its log,
            // beyond reach: its backup is newer than the file alone. Once the file is free, it is
            // merged as one that could not be read.
            bool shown = false;
            if (initial) {
                s.unread = true;
                storage::Loaded backup = loadBackup();
                shown = backup.check.verdict == Verdict::Ok;
                if (shown) merge(backup.entries, true);
            }
            return unavailable(initial, loaded.check.reason, shown, Settings::Trouble::InUse);
        }
        return unavailable(initial, loaded.check.reason);
    }
    if (!adopt(loaded.db, &error)) return unavailable(initial, error);
    merge(loaded.entries, initial);
    reportSkipped(loaded, s.mainPath);
    // The next backup would replace a damaged one: keep it for whoever looks into it.
    if (initial) setAsideDamagedBackup(loadBackup(), true);
    return Settings::OpenStatus::Opened;
}

// The reset makes the statement ready for its next run and ends its hold on the database. A row
// counts as success too, so callers need to compare with SQLITE_DONE only.
int step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

// Commits every pending change in one transaction; `full` syncs it to the disk before returning.
bool writePending(bool full, bool mayRepair = true) {
    auto& s = store();
    if (s.db && !s.dirty.empty() && fileWasReplaced()) {
        log("settings: " + s.mainPath + " was removed or replaced; writing every value in memory to it again");
        closeDb();
        for (auto& node : s.values) markDirty(node);
    }
    if (!s.db) {
        connect(false);
        if (!s.db) return false;
    }
    if (s.dirty.empty()) {
        if (!full || !s.unsynced) return true;
        // Earlier commits made without a sync: a checkpoint syncs the log and the file.
        if (sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) {
            s.unsynced = false;
            return true;
        }
        return false;
    }
    if (full) step(s.sql.syncFull);
    int rc = step(s.sql.begin);
    for (size_t i = 0; rc == SQLITE_DONE && i < s.dirty.size(); ++i) {
        rc = storage::bindEntry(s.sql.upsert, s.dirty[i]->first, s.dirty[i]->second.value);
        if (rc == SQLITE_OK) rc = step(s.sql.upsert);
    }
    if (rc == SQLITE_DONE) rc = step(s.sql.commit);
    const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(s.db);
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(s.db)) step(s.sql.rollback);
    if (full) step(s.sql.syncNormal);
    ++g_writes;
    if (rc == SQLITE_DONE) {
        clearDirty();
        s.unsynced = !full;
        if (s.troubled) log("settings: saving to " + s.mainPath + " again");
        s.troubled = false;
        s.trouble = Settings::Trouble::None;
        return true;
    }
    if (storage::classify(rc) == Verdict::Damaged && mayRepair) {
        // The file went bad under us. Memory holds every value, so set the file aside, start a
        // new one and write everything into it.
        closeDb();
        for (auto& node : s.values) markDirty(node);
        connect(false);
        return s.db && writePending(full, false);
    }
    reportTrouble("cannot save to " + s.mainPath + " (" + message + ")", diagnose(rc));
    return false;
}

} // namespace

uint64_t Settings::writes() { return g_writes.load(); }

Settings::OpenStatus Settings::open(const std::string& dataDir) {
    close();
    auto& s = store();
    s.mode = Store::Mode::File;
    s.folder = dataDir;
    while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
    s.mainPath = s.folder + "/" + kFileName;
    s.backupPath = s.folder + "/" + kBackupName;
    s.report = {};
    s.report.status = connect(true);
    stockSpareKeys();
    return s.report.status;
}

const Settings::OpenReport& Settings::lastOpen() { return store().report; }

void Settings::openInMemory() {
    close();
    store().mode = Store::Mode::Memory;
    store().report = {};
    stockSpareKeys();
}

void Settings::close() {
    auto& s = store();
    if (s.mode == Store::Mode::File && !s.dirty.empty()) writePending(true);
    s.backup.wait();
    reportBackupErrors();
    closeDb();
    s.values.clear();
    s.dirty.clear();
    s.mode = Store::Mode::Closed;
    s.unsynced = false;
    s.troubled = false;
    s.trouble = Settings::Trouble::None;
    s.unread = false;
    s.nextRetry = {};
}

Settings::Trouble Settings::trouble() { return store().trouble; }

bool Settings::isOpen() { return store().mode != Store::Mode::Closed; }

// There is no conversion: a key stored as float or string gives `def`, the same as a missing key.
// The other getters work alike.
int Settings::getInt(std::string_view key, int def) {
    const auto& values = store().values;
    const auto it = values.find(key);
    if (it == values.end()) return def;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : def;
}

float Settings::getFloat(std::string_view key, float def) {
    const auto& values = store().values;
    const auto it = values.find(key);
    if (it == values.end()) return def;
    const float* v = std::get_if<float>(&it->second.value);
    return v ? *v : def;
}

std::string Settings::getString(std::string_view key, std::string def) {
    const auto& values = store().values;
    const auto it = values.find(key);
    if (it == values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v ? *v : def;
}

bool Settings::hasKey(std::string_view key) { return store().values.contains(key); }

std::string Settings::keepAside(std::string_view key, Type expected) {
    auto& s = store();
    const auto it = s.values.find(key);
    if (it == s.values.end() || it->second.value.index() == size_t(expected)) return "";
    const Value value = it->second.value;
    const Type found = Type(value.index());
    const std::string base = std::string(key) + "." + toString(found);
    std::string side = base;
    for (int n = 2;; ++n) {
        const auto at = s.values.find(side);
        if (at == s.values.end() || sameValue(at->second.value, value)) break;
        side = base + "-" + std::to_string(n);
    }
    std::visit([&](const auto& v) { setValue(side, v); }, value);
    s.report.keptAside.push_back({std::string(key), side, found, expected});
    log("settings: \"" + std::string(key) + "\" holds a " + toString(found) + ", not a " + toString(expected) +
        "; kept it as \"" + side + "\"");
    return side;
}

void Settings::setInt(std::string_view key, int value) { setValue(key, value); }
void Settings::setFloat(std::string_view key, float value) { setValue(key, value); }
// Makes an owned string before comparing, so the caller's view need not outlive the call.
void Settings::setString(std::string_view key, std::string_view value) { setValue(key, std::string(value)); }

void Settings::commitFrame() {
    auto& s = store();
    reportBackupErrors();
    if (s.dirty.empty()) return;
    // Nothing will be written in this mode, so the list is emptied to keep it from pointing at
    // changes for good.
    if (s.mode != Store::Mode::File) {
        clearDirty();
        return;
    }
    // While saving fails, frames inside the retry interval leave the changes dirty and return
    // without touching the disk.
    if (s.troubled && Clock::now() < s.nextRetry) return;
    writePending(false);
}

// Unlike commitFrame(), this ignores the retry interval, syncs to the disk and then requests a
// backup. Without a file it returns true in Memory mode and false when closed.
bool Settings::save() {
    auto& s = store();
    reportBackupErrors();
    if (s.mode != Store::Mode::File) {
        clearDirty();
        return s.mode == Store::Mode::Memory;
    }
    if (!writePending(true)) return false;
    s.backup.request(s.backupPath, snapshot());
    return true;
}

// Commits without a full sync, so a frame can afford it. The backup is requested only when the
// commit worked, also when nothing was dirty.
void Settings::backupMilestone() {
    auto& s = store();
    reportBackupErrors();
    if (s.mode != Store::Mode::File) return;
    if (s.troubled && Clock::now() < s.nextRetry) return;
    if (writePending(false)) s.backup.request(s.backupPath, snapshot());
}

// Returns once the backup thread has ended, then logs what went wrong there.
void Settings::waitForBackup() {
    store().backup.wait();
    reportBackupErrors();
}

std::vector<Settings::Entry> Settings::entries() { return snapshot(); }

// The switch has no default, so compilers can warn when a new type is not handled; "?" is left for
// values outside the enum.
const char* toString(Settings::Type type) {
    switch (type) {
    case Settings::Type::Int: return "int";
    case Settings::Type::Float: return "float";
    case Settings::Type::String: return "string";
    }
    return "?";
}

const char* toString(Settings::Trouble trouble) {
    switch (trouble) {
    case Settings::Trouble::None: return "saving";
    case Settings::Trouble::ReadOnly: return "read-only";
    case Settings::Trouble::Full: return "disk full";
    case Settings::Trouble::Removed: return "folder removed";
    case Settings::Trouble::Unreadable: return "file unreadable";
    case Settings::Trouble::InUse: return "in use by another copy";
    case Settings::Trouble::Failing: return "disk error";
    }
    return "?";
}

const char* toString(Settings::OpenStatus status) {
    switch (status) {
    case Settings::OpenStatus::Opened: return "opened";
    case Settings::OpenStatus::Created: return "created";
    case Settings::OpenStatus::Restored: return "restored from backup";
    case Settings::OpenStatus::Reset: return "reset to defaults";
    case Settings::OpenStatus::InMemory: return "in memory";
    }
    return "?";
}

} // namespace eng
