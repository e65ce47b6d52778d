#pragma once
// Where the level files come from: the copies built into the binary, or a folder given on the
// command line (for editing a level and for tests of broken files).
#include <optional>
#include <string>
#include <vector>

namespace content::levels {

/// Reads level files from `dir` from now on; an empty `dir` goes back to the built-in copies.
void setLevelsDir(std::string dir);
const std::string& levelsDir();

/// The text of a level file by its name ("catalogue.json", "level_03.json"); empty with `why`
/// set when it cannot be read.
std::optional<std::string> readLevelFile(const std::string& name, std::string& why);

/// Reads a level file and parses it (`parse(text, name)`); a file that cannot be read is the
/// result's one problem.
template <class T, class Parse>
T readParsed(const std::string& name, Parse parse) {
    std::string why;
    auto text = readLevelFile(name, why);
    if (!text) {
        T out;
        out.problems.add(name, "", why);
        return out;
    }
    return parse(*text, name);
}

/// The names of the built-in level files, sorted.
std::vector<std::string> builtInLevelFiles();

} // namespace content::levels
