#pragma once
// Reading checked values out of level files: every miss is a problem with its JSON pointer.
#include "content/levels/level_problems.h"
#include "engine/core/component.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>

namespace content::levels {

/// Parses `text`; on bad JSON records where and why and returns nothing.
std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file, LevelProblems& problems);

/// Reads `obj[key]` into `out` with the engine's field types. A missing key is a problem only
/// when `required`; a value that does not fit always is.
template <class T>
bool readKey(LevelProblems& problems, const std::string& file, const nlohmann::json& obj, const std::string& pointer,
             const char* key, T& out, bool required, eng::FieldRange range = {}) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) problems.add(file, pointer + "/" + key, "missing");
        return !required;
    }
    const std::string why = eng::FieldCodec<T>::read(*it, out, range);
    if (why.empty()) return true;
    problems.add(file, pointer + "/" + key, why);
    return false;
}

/// Records every key of `obj` that is not in `known`.
void rejectUnknownKeys(LevelProblems& problems, const std::string& file, const nlohmann::json& obj,
                       const std::string& pointer, std::initializer_list<const char*> known, const char* what);

/// Records a problem unless `j` is an object (or an array when `array`).
bool expectShape(LevelProblems& problems, const std::string& file, const nlohmann::json& j, const std::string& pointer,
                 bool array);

} // namespace content::levels
