#include "content/levels/level_source.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>

namespace embedded {
struct File {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
} // namespace embedded
extern const embedded::File kEmbeddedLevelFiles[];

namespace content::levels {

namespace {
std::string& dirSetting() {
    static std::string d;
    return d;
}
} // namespace

void setLevelsDir(std::string dir) { dirSetting() = std::move(dir); }
const std::string& levelsDir() { return dirSetting(); }

std::optional<std::string> readLevelFile(const std::string& name, std::string& why) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.') {
        why = "not a level file name";
        return std::nullopt;
    }
    if (!levelsDir().empty()) {
        std::ifstream in(levelsDir() + "/" + name, std::ios::binary);
        if (!in) {
            why = "file not found in " + levelsDir();
            return std::nullopt;
        }
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
