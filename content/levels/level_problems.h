#pragma once
// Problems found in level files, each one line "file: JSON pointer: why".
#include <string>
#include <vector>

namespace content::levels {

struct LevelProblems {
    std::vector<std::string> lines;

    void add(const std::string& file, const std::string& pointer, const std::string& why) {
        lines.push_back(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + why);
    }
    bool empty() const { return lines.empty(); }
    void append(const LevelProblems& o) { lines.insert(lines.end(), o.lines.begin(), o.lines.end()); }
};

} // namespace content::levels
