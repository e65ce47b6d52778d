#include "engine/storage/store_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::storage {
namespace {

// The three type names must match those in bindEntry and readRow, and ON CONFLICT (key) in
// kUpsertSql relies on the primary key.
constexpr const char* kSchemaSql =
    "CREATE TABLE settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    // Spelled with OR: an IN list would build a temporary table on every insert.
    " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
    // No declared type: values keep exactly the storage class they were written with.
    " value"
    ") WITHOUT ROWID";

// The header stores integers high byte first: 65 53 65 74 gives 0x65536574. The casts come before
// the shifts because a byte of 0x80 or more, promoted to int, would not fit when shifted by 24.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string sqliteError(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Percent-encodes a path for a "file:" URI; only unreserved characters and '/' stay as they are.
std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // unsigned char keeps bytes above 0x7F positive, as isalnum and the hex index need. A '?'
    // becomes "%3F"; left alone it would start the URI's query.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Runs a statement that returns one integer (pragmas). Sets rc on failure.
bool queryInt(sqlite3* db, const char* sql, long long* out, int* rc) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (*rc != SQLITE_OK) return false;
    *rc = sqlite3_step(stmt);
    const bool ok = *rc == SQLITE_ROW;
    if (ok) *out = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (ok) *rc = SQLITE_OK;
    return ok;
}

bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

Check fail(Verdict verdict, std::string reason, int sqliteCode = 0) {
    return Check{verdict, std::move(reason), sqliteCode};
}

// The first problem quick_check reports, or "" when it says "ok".
Check integrity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(classify(rc), sqliteError(db, rc));
    std::string first;
    // Steps to the end though only the first row is kept, so that rc ends as SQLITE_DONE or as the
    // error that cut the check short.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first.empty()) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            first = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return fail(classify(rc), sqliteError(db, rc));
    if (first == "ok") return {};
    // The report starts with a "*** in database main ***" line; the log wants one line.
    if (const size_t header = first.find("***\n"); header != std::string::npos) first.erase(0, header + 4);
    for (char& c : first)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return fail(Verdict::Damaged, "integrity check: " + first);
}

// One row as a typed value; false when the row does not hold what its type says.
bool readRow(sqlite3_stmt* stmt, Settings::Entry* entry) {
    const unsigned char* keyText = sqlite3_column_text(stmt, 0);
    const unsigned char* typeText = sqlite3_column_text(stmt, 1);
    if (!keyText || !typeText) return false;
    entry->key.assign(reinterpret_cast<const char*>(keyText), size_t(sqlite3_column_bytes(stmt, 0)));
    const std::string_view type(reinterpret_cast<const char*>(typeText));
    // The storage class is read before the value, because a column call that converts the value
    // makes sqlite3_column_type meaningless afterwards.
    const int storage = sqlite3_column_type(stmt, 2);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) return false;
        const long long v = sqlite3_column_int64(stmt, 2);
        // 3000000000 is refused here; the cast alone would turn it into -1294967296.
        if (v < INT_MIN || v > INT_MAX) return false;
        entry->value = int(v);
    } else if (type == "float") {
        // SQLite stores NaN as NULL.
        if (storage == SQLITE_NULL) entry->value = std::numeric_limits<float>::quiet_NaN();
        else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) entry->value = float(sqlite3_column_double(stmt, 2));
        else return false;
    } else if (type == "string") {
        if (storage != SQLITE_TEXT) return false;
        const unsigned char* text = sqlite3_column_text(stmt, 2);
        entry->value = std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, 2)));
    } else {
        return false;
    }
    return true;
}

} // namespace

// Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff
// is 10, SQLITE_IOERR, which falls to Unavailable. The default is the cautious answer, as a busy
// lock or a full disk says nothing against the content.
Verdict classify(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Verdict::Ok;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return Verdict::Damaged;
    default: return Verdict::Unavailable;
    }
}

// "settings.db" gives ".", "/settings.db" gives "/" rather than an empty string, and
// "/data/settings.db" gives "/data".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool syncFile(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errnoText(path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The error text is taken before close, which may change errno.
    if (!ok && error) *error = errnoText(path);
    ::close(fd);
    return ok;
}

// A rename is recorded in the folder, so syncing the file alone would not make it survive a power
// cut.
bool syncFolder(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errnoText(folder);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as they allow.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok && error) *error = errnoText(folder);
    ::close(fd);
    return ok;
}

Check checkHeader(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT means missing. Other failures, such as a denied permission, leave open that
        // a good file is there.
        if (errno == ENOENT) return fail(Verdict::Missing, "no such file");
        return fail(Verdict::Unavailable, errnoText(path));
    }
    unsigned char header[100];
    size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            if (err == EISDIR) return fail(Verdict::Damaged, "a folder, not a file");
            errno = err;
            return fail(Verdict::Unavailable, errnoText(path));
        }
        got += size_t(n);
    }
    ::close(fd);
    if (got == 0) return fail(Verdict::Damaged, "empty file");
    // The 16 bytes compared are 15 characters and the terminating zero, which belongs to the
    // signature. The length test comes first, so unfilled buffer bytes are not examined.
    if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)
        return fail(Verdict::Damaged, "not a database");
    // Two bytes, high first; 65536 does not fit and is stored as 1. The mask test accepts powers
    // of two: 4096 & 4095 is 0, while 1000 & 999 is 992.
    const unsigned pageSize = (unsigned(header[16]) << 8) | header[17];
    if (pageSize != 1 && (pageSize < 512 || (pageSize & (pageSize - 1)) != 0))
        return fail(Verdict::Damaged, "not a database (bad page size)");
    const auto appId = std::int32_t(bigEndian32(header + 68));
    if (appId != kApplicationId) {
        char text[64];
        std::snprintf(text, sizeof text, "belongs to another program (application_id %#x)", unsigned(appId));
        return fail(Verdict::Damaged, text);
    }
    const auto version = std::int32_t(bigEndian32(header + 60));
    if (version > kFormatVersion)
        return fail(Verdict::Damaged, "written by a newer version (format " + std::to_string(version) + ")");
    return {};
}

Loaded loadFile(const std::string& path, Access access, bool keepOpen) {
    Loaded out;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (access) {
    case Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Access::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = fileUri(path) + "?immutable=1";
        break;
    }
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    auto finish = [&](Check check) {
        out.check = std::move(check);
        if (out.check.verdict != Verdict::Ok) out.entries.clear();
        if (out.check.verdict == Verdict::Ok && keepOpen) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            out.db = db;
        } else {
            sqlite3_close_v2(db);
        }
        return std::move(out);
    };
    if (rc != SQLITE_OK) {
        // A file that cannot be opened at all is not judged: it may be fine once it can be reached.
        return finish(fail(Verdict::Unavailable, sqliteError(db, rc)));
    }
    // Until the file is known to be ours, closing must not write a checkpoint into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    // The live store keeps the WAL index in its own memory, not in a mapped "-shm" file: a mapped
    // file that can no longer be written (or is truncated) kills the process with SIGBUS. This
    // must be set before the first read; it also keeps other processes off the file while open.
    // No memory-mapped reads of the file either, for the same reason.
    if (access == Access::ReadWrite && !exec(db, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA mmap_size = 0", nullptr))
        return finish(fail(Verdict::Unavailable, sqlite3_errmsg(db)));

    long long appId = 0, version = 0;
    if (!queryInt(db, "PRAGMA application_id", &appId, &rc)) return finish(fail(classify(rc), sqliteError(db, rc), rc));
    if (appId != kApplicationId) return finish(fail(Verdict::Damaged, "belongs to another program"));
    if (!queryInt(db, "PRAGMA user_version", &version, &rc)) return finish(fail(classify(rc), sqliteError(db, rc)));
    if (version > kFormatVersion)
        return finish(fail(Verdict::Damaged, "written by a newer version (format " + std::to_string(version) + ")"));
    if (Check c = integrity(db); c.verdict != Verdict::Ok) return finish(std::move(c));

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Ours by its header but without the table: malformed.
        const Verdict v = (rc & 0xff) == SQLITE_ERROR ? Verdict::Damaged : classify(rc);
        return finish(fail(v, sqliteError(db, rc)));
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Settings::Entry entry;
        if (readRow(stmt, &entry)) out.entries.push_back(std::move(entry));
        else ++out.skipped;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return finish(fail(classify(rc), sqliteError(db, rc)));
    return finish({});
}

// typeNames is indexed by the variant's alternative, so its order must follow Settings::Value.
// Lengths are passed, so the key needs no terminator.
int bindEntry(sqlite3_stmt* stmt, std::string_view key, const Settings::Value& value) {
    static constexpr const char* typeNames[] = {"int", "float", "string"};
    int rc = sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 2, typeNames[value.index()], -1, SQLITE_STATIC);
    if (rc != SQLITE_OK) return rc;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, 3, *i);
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, 3, double(*f));
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text(stmt, 3, s.data(), int(s.size()), SQLITE_STATIC);
}

void removeTemporaries(const std::string& path) {
    const std::string temp = path + ".tmp";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((temp + suffix).c_str());
}

// The caller must have no connection open on `path`, since its journals are deleted, and must not
// run two writes to one path at once, since both would use the same ".tmp" name. Steps run only
// while ok holds, but the close runs regardless.
bool writeFile(const std::string& path, const std::vector<Settings::Entry>& entries, bool wal,
               std::string* error) {
    const std::string temp = path + ".tmp";
    removeTemporaries(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok && error) *error = temp + ": " + sqliteError(db, rc);
    // A crash leaves only the temporary file, so it needs no journal and no syncs of its own.
    const std::string setup = "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                              "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
                              "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";" +
                              kSchemaSql + "; BEGIN;";
    ok = ok && exec(db, setup.c_str(), error);
    if (ok) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &stmt, nullptr);
        for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
            rc = bindEntry(stmt, entries[i].key, entries[i].value);
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            sqlite3_reset(stmt);
        }
        if (rc != SQLITE_OK && error) *error = temp + ": " + sqliteError(db, rc);
        sqlite3_finalize(stmt);
        ok = rc == SQLITE_OK && exec(db, "COMMIT", error);
    }
    // Comes after COMMIT because SQLite cannot switch to WAL inside a transaction.
    if (ok && wal) {
        // The live store runs in WAL mode; setting it here means opening it never rewrites the header.
        ok = exec(db, "PRAGMA journal_mode = WAL", error);
    }
    // Closing the last connection folds the WAL into the database, so this must happen before the
    // temporary is synced and renamed as a single file.
    rc = sqlite3_close_v2(db);
    if (ok && rc != SQLITE_OK) {
        ok = false;
        if (error) *error = temp + ": " + sqlite3_errstr(rc);
    }
    // The contents go to disk before the name changes; in the other order a power cut could leave
    // the final name on an incomplete file.
    ok = ok && syncFile(temp, error);
    if (ok) {
        // Journal files of a previous file under this name would be replayed onto the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            if (error) *error = errnoText(path);
        }
    }
    // The new file is already in place here, so a failure means that the rename may not survive a
    // power cut, not that the old file is back.
    ok = ok && syncFolder(folderOf(path), error);
    if (!ok) removeTemporaries(path);
    return ok;
}

// `error` may be null, `newPath` may not; it is set only on success.
bool setAside(const std::string& path, std::string* newPath, std::string* error) {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string target = base;
    // The stamp counts whole seconds, so a second file set aside within one second gets "-2".
    // Journal names are tested too, so a moved journal does not replace one already kept.
    for (int n = 2; exists(target) || exists(target + "-wal") || exists(target + "-journal"); ++n)
        target = base + "-" + std::to_string(n);
    // The main file moves first; if that fails, the journals are still beside it.
    if (::rename(path.c_str(), target.c_str()) != 0) {
        if (error) *error = errnoText(path);
        return false;
    }
    // The journals belong to the damaged file: they travel with it, never onto a new one.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (exists(path + suffix)) ::rename((path + suffix).c_str(), (target + suffix).c_str());
    }
    ::unlink((path + "-shm").c_str());
    syncFolder(folderOf(path), nullptr);
    *newPath = target;
    return true;
}

} // namespace eng::storage
