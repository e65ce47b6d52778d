#include "content/levels/json_read.h"

#include <cstring>

namespace content::levels {

namespace {

// Reads nothing; keeps the parser's reason when it stops. Parsing never throws this way: a
// clang build does not always catch the library's number-overflow exception.
struct ErrorOnly : nlohmann::json::json_sax_t {
    std::string why;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        why = e.what();
        return false;
    }
};

} // namespace

std::optional<nlohmann::json> parseJson(const std::string& text, const std::string& file, LevelProblems& problems) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_discarded()) return doc;
    // Syntax errors and numbers beyond a double (1e999) alike. The library's message names
    // the byte and what it expected; keep that part, without its "[json.exception...]" tag.
    ErrorOnly sax;
    nlohmann::json::sax_parse(text, &sax);
    std::string what = sax.why;
    if (auto c = what.find("] "); c != std::string::npos) what = what.substr(c + 2);
    problems.add(file, "", "not valid JSON (" + what + ")");
    return std::nullopt;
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
