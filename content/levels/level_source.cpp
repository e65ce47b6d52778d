/*
 * Hands out the text of a level file by its bare name, from a folder kept in one process-wide
 * setting or, while that setting is empty, from a table linked into the binary. The setting is
 * looked at on each call and no text is kept here, so a change of folder takes effect with the
 * next read.
 */
#include "content/levels/level_source.h"

#include "engine/storage/whole_file.h"

#include <algorithm>
#include <cstddef>

namespace embedded {
struct File {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
} // namespace embedded
// The table ends at the entry whose name is null; both loops over it stop only there.
extern const embedded::File kEmbeddedLevelFiles[];

namespace content::levels {

namespace {
// The largest shipped level file is a few kilobytes.
constexpr std::size_t kMaxLevelFileBytes = std::size_t(4) << 20;

std::string& dirSetting() {
    static std::string d;
    return d;
}
} // namespace

void setLevelsDir(std::string dir) { dirSetting() = std::move(dir); }
const std::string& levelsDir() { return dirSetting(); }

std::optional<std::string> readLevelFile(const std::string& name, std::string& why) {
    // A name can't lead out of the folder: "../x.json" fails on the slash and ".." on the leading
    // dot.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') {
        why = "not a level file name";
        return std::nullopt;
    }
    if (!levelsDir().empty()) {
        // A folder from the command line may hold anything: only a small regular file is read.
        std::string text, reason;
        if (!eng::readRegularFile(levelsDir() + "/" + name, kMaxLevelFileBytes, text, &reason)) {
            why = "cannot be read from " + levelsDir() + ": " + reason;
            return std::nullopt;
        }
        return text;
    }
    // The table's own size sets the length, so a zero byte in the data doesn't cut the text short.
    for (const embedded::File* f = kEmbeddedLevelFiles; f->name; ++f)
        if (name == f->name) return std::string(reinterpret_cast<const char*>(f->data), f->size);
    why = "no such built-in level file";
    return std::nullopt;
}

std::vector<std::string> builtInLevelFiles() {
    std::vector<std::string> out;
    for (const embedded::File* f = kEmbeddedLevelFiles; f->name; ++f) out.push_back(f->name);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace content::levels
