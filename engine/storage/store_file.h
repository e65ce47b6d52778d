#pragma once
// The settings store's file: its format, how a file is checked and read, and how a complete file
// is written without ever leaving a half-written one under its final name. Used by settings.cpp.
#include "engine/storage/settings.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng::storage {

/// Marks a file as this engine's settings store ("eSet" in the header's application_id).
inline constexpr std::int32_t kApplicationId = 0x65536574;
/// The layout this code writes; a file with a higher number comes from a newer build.
inline constexpr std::int32_t kFormatVersion = 1;

enum class Verdict {
    Ok,
    Missing,     ///< no such file
    Damaged,     ///< not ours, not a database, malformed, truncated, newer or empty
    Unavailable, ///< the file may be fine but cannot be reached or written now
};

struct Check {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    int sqliteCode = 0; ///< SQLite's code when it gave the verdict; 0 otherwise
};

/// Looks at the file's header (first 100 bytes) without SQLite, so a foreign file is never touched.
Check checkHeader(const std::string& path);

enum class Access {
    ReadWrite, ///< the live store
    ReadOnly,  ///< a backup
    Immutable, ///< a file in a folder we cannot write (no lock files can be created there)
};

struct Loaded {
    Check check;
    std::vector<Settings::Entry> entries;
    int skipped = 0;       ///< rows that could not be read as a typed value
    sqlite3* db = nullptr; ///< the open connection when keepOpen was asked and the check passed
};

/// Opens `path`, checks its identity, version and integrity, and reads every entry.
Loaded loadFile(const std::string& path, Access access, bool keepOpen);

/// Writes a complete store holding `entries` to `path`: built under a temporary name, synced,
/// renamed over `path`, and the folder synced. `wal` leaves the file in WAL mode (the live store).
bool writeFile(const std::string& path, const std::vector<Settings::Entry>& entries, bool wal,
               std::string* error);

/// Moves `path` and its journal files to "<path>.damaged-<local time>" so nothing overwrites them.
bool setAside(const std::string& path, std::string* newPath, std::string* error);

/// Removes what an interrupted writeFile() to `path` may have left behind.
void removeTemporaries(const std::string& path);

Verdict classify(int sqliteCode);

bool syncFolder(const std::string& folder, std::string* error);
bool syncFile(const std::string& path, std::string* error);
std::string folderOf(const std::string& path);

/// SQL shared by the writer of whole files and the live store. Keys and values are always bound.
inline constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

/// Binds `entry` to the three parameters of kUpsertSql. The key and string stay referenced
/// (not copied), so `entry` must outlive the statement's next step.
int bindEntry(sqlite3_stmt* stmt, std::string_view key, const Settings::Value& value);

} // namespace eng::storage
