#pragma once
// The settings store: saved integers, floats and strings by key, kept in memory and written to
// an SQLite file in the data folder.
//
// Reads and writes touch memory only. The engine calls commitFrame() at the end of every frame,
// which writes that frame's changes in one transaction (safe against a crash of the game);
// save() also makes them safe against a power cut and writes a backup. A damaged or foreign file
// is set aside and replaced by the backup or by an empty store; a folder that cannot be written
// leaves the game running on the values in memory. A saved file that exists but cannot be read is
// never written over: the game plays on the backup's values (or the defaults) and, once the file
// can be read, merges so that no saved number is lowered. A data folder removed or replaced while
// the game runs is written again from memory at the next commit. Main thread only; the app opens
// the store before the first scene and closes it at exit (values written before open() are
// dropped by it).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class Settings {
public:
    enum class Type { Int, Float, String };
    /// The alternative's index is the Type.
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        Type type() const { return static_cast<Type>(value.index()); }
    };

    enum class OpenStatus {
        Opened,   ///< the saved file was read
        Created,  ///< there was no saved file (first run); an empty store was created
        Restored, ///< the saved file was missing or damaged; the backup was restored
        Reset,    ///< the saved file was damaged and no usable backup exists; starting empty
        InMemory, ///< the folder cannot be written; values live in memory and saving is retried
    };

    /// A saved value of another type than its readers expect, copied aside by keepAside().
    struct KeptValue {
        std::string key;      ///< where it was
        std::string sideName; ///< where it is kept
        Type found;           ///< the type it held
        Type expected;        ///< the type its readers want
    };

    /// What the last open() found and did, for telling the player (not only the log).
    struct OpenReport {
        OpenStatus status = OpenStatus::Created;
        std::string reason;          ///< why the store was unusable; empty when it was fine or missing
        std::string movedTo;         ///< where the damaged store was set aside; empty when it was not
        std::string backupMovedTo;   ///< where a damaged backup was set aside; empty when none was
        std::int64_t restoredFrom = 0; ///< the restored backup's modification time (Unix seconds); 0 when none
        std::vector<KeptValue> keptAside; ///< values copied aside since open(), by keepAside()
    };

    /// Why the values in memory are not reaching the disk now, for telling the player.
    enum class Trouble {
        None,       ///< saving works
        ReadOnly,   ///< the folder or the file cannot be written
        Full,       ///< the disk has no room
        Removed,    ///< the folder is gone (or its path runs through a file) and cannot be made again
        Unreadable, ///< the saved file exists but cannot be read; it is left as it is
        InUse,      ///< another copy of the game holds the saved file
        Failing,    ///< any other error the disk reports
    };

    /// Opens (or creates) the store in `dataDir`, closing any open one first.
    static OpenStatus open(const std::string& dataDir);
    static const OpenReport& lastOpen();
    /// An empty store that never touches a file (tests, tools).
    static void openInMemory();
    /// Writes pending changes durably, waits for a running backup and forgets every value.
    static void close();
    static bool isOpen();

    /// A missing key, or a key holding another type, reads as `def`.
    static int getInt(std::string_view key, int def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string def = "");
    static bool hasKey(std::string_view key);

    /// When `key` holds another type than `expected`, copies its value to a side name ("money"
    /// holding text goes to "money.string"; a taken side name gets "-2", "-3", ...), so that a
    /// value of the expected type can be written over it without losing the old one, and lists
    /// it in lastOpen().keptAside. The side name, or "" when the key is missing or fine.
    static std::string keepAside(std::string_view key, Type expected);

    /// Writing a key replaces its value and its type.
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    /// End of frame: commits the frame's changes in one transaction; does nothing when none.
    static void commitFrame();
    /// The explicit flush: commits with a full sync before returning, then starts a backup.
    /// False when the values could not be written (they stay in memory and are retried).
    static bool save();
    /// Commits pending changes and starts a backup (after a milestone such as a finished level).
    static void backupMilestone();
    /// Blocks until a backup started earlier has been written.
    static void waitForBackup();
    /// How many times the store's files were written (commits, saves, backups, repairs): a
    /// browser copies the folder to lasting storage whenever this moves.
    static uint64_t writes();

    static Trouble trouble();

    /// Every key with its value, sorted by key.
    static std::vector<Entry> entries();

    /// File names inside the data folder.
    static constexpr const char* kFileName = "settings.db";
    static constexpr const char* kBackupName = "settings.db.bak";
};

const char* toString(Settings::Type type);
const char* toString(Settings::OpenStatus status);
const char* toString(Settings::Trouble trouble);

} // namespace eng
