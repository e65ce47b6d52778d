#include "content/levels/json_read.h"

#include <cstring>

namespace content::levels {

std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file, LevelProblems& problems) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers beyond a double (1e999) alike. The library's message names
        // the byte and what it expected; keep that part, without its "[json.exception...]" tag.
        std::string what = e.what();
        if (auto c = what.find("] "); c != std::string::npos) what = what.substr(c + 2);
        problems.add(file, "", "not valid JSON (" + what + ")");
        return std::nullopt;
    }
}

void rejectUnknownKeys(LevelProblems& problems, const std::string& file, const nlohmann::json& obj,
                       const std::string& pointer, std::initializer_list<const char*> known, const char* what) {
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) problems.add(file, pointer + "/" + it.key(), std::string("unknown key of ") + what);
    }
}

bool expectShape(LevelProblems& problems, const std::string& file, const nlohmann::json& j, const std::string& pointer,
                 bool array) {
    if (array ? j.is_array() : j.is_object()) return true;
    problems.add(file, pointer, array ? "expected a list" : "expected an object");
    return false;
}

} // namespace content::levels
