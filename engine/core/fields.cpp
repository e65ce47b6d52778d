// Reading and writing the data fields that component types list by name.
#include "engine/core/component.h"
#include "engine/render/color.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace eng {

namespace {
// Words the allowed range for the end of an error message. A bound past 1e299 either way counts as
// open: 0 and 1 give " in 0..1", a lone minimum of 0 gives " of at least 0", and two open bounds
// give nothing.
std::string rangeText(const FieldRange& r) {
    auto num = [](double v) {
        std::string s = std::to_string(v);
        // std::to_string prints six decimals, so 0.5 arrives as "0.500000" and is cut to "0.5".
        // For 10 the trim stops at the point, leaving "10.", and the next line drops the point;
        // the zero of 10 survives.
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    if (r.min > -1e299 && r.max < 1e299) return " in " + num(r.min) + ".." + num(r.max);
    if (r.min > -1e299) return " of at least " + num(r.min);
    if (r.max < 1e299) return " of at most " + num(r.max);
    return "";
}
// Both ends are included, and NaN fails both comparisons, so it is out of any range.
bool inRange(double v, const FieldRange& r) { return v >= r.min && v <= r.max; }
// A double beyond a float's reach would become infinity (undefined behaviour, in fact).
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()); }

// The caller must already have checked that `j` holds at least `n` numbers. `out` is filled as the
// loop goes, so a bad third value leaves the first two written; callers therefore pass a
// temporary.
std::string readFloats(const nlohmann::json& j, float* out, size_t n, const FieldRange& r) {
    for (size_t i = 0; i < n; ++i) {
        const double v = j[i].get<double>();
        if (!fitsFloat(v) || !inRange(v, r)) return "expected numbers" + rangeText(r);
        out[i] = float(v);
    }
    return "";
}
} // namespace

// Like the other codecs here, it returns an empty string on success and otherwise the reason,
// leaving `out` untouched.
std::string FieldCodec<bool>::read(const nlohmann::json& j, bool& out, const FieldRange&) {
    if (!j.is_boolean()) return "expected true or false";
    out = j.get<bool>();
    return "";
}
void FieldCodec<bool>::write(const bool& v, nlohmann::json& out) { out = v; }

std::string FieldCodec<int>::read(const nlohmann::json& j, int& out, const FieldRange& r) {
    const std::string why = "expected a whole number" + rangeText(r);
    if (!j.is_number_integer()) {
        // 3.0 is a whole number too; 3.5 is not.
        if (!j.is_number_float() || std::floor(j.get<double>()) != j.get<double>()) return why;
    }
    // The limits are tested on the double because casting one that an int cannot hold is
    // undefined: 3000000000 is a whole number but is refused here even when the field has no
    // range.
    const double v = j.get<double>();
    if (!inRange(v, r) || v < -2147483648.0 || v > 2147483647.0) return why;
    out = int(v);
    return "";
}
void FieldCodec<int>::write(const int& v, nlohmann::json& out) { out = v; }

std::string FieldCodec<float>::read(const nlohmann::json& j, float& out, const FieldRange& r) {
    // The type test comes first, since get<double>() throws on a string. The range is checked
    // before narrowing to float, so 1e39 is refused rather than stored as infinity.
    if (!j.is_number() || !fitsFloat(j.get<double>()) || !inRange(j.get<double>(), r))
        return "expected a number" + rangeText(r);
    out = j.get<float>();
    return "";
}
void FieldCodec<float>::write(const float& v, nlohmann::json& out) { out = v; }

std::string FieldCodec<std::string>::read(const nlohmann::json& j, std::string& out, const FieldRange&) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return "";
}
void FieldCodec<std::string>::write(const std::string& v, nlohmann::json& out) { out = v; }

std::string FieldCodec<glm::vec3>::read(const nlohmann::json& j, glm::vec3& out, const FieldRange& r) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        return "expected [x, y, z]";
    // Reading into a local keeps the old vector whole when, say, only z is out of range.
    glm::vec3 v;
    if (auto why = readFloats(j, &v.x, 3, r); !why.empty()) return why;
    out = v;
    return "";
}
void FieldCodec<glm::vec3>::write(const glm::vec3& v, nlohmann::json& out) { out = {v.x, v.y, v.z}; }

// The field's own range is ignored: channels must lie in 0..1 whatever it says.
std::string FieldCodec<Color>::read(const nlohmann::json& j, Color& out, const FieldRange&) {
    const char* why = "expected a colour [r, g, b] or [r, g, b, a] with channels in 0..1";
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return why;
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return why;
        const double v = j[i].get<double>();
        // Written as a negation so that NaN, which fails every comparison, is refused too.
        if (!(v >= 0.0 && v <= 1.0)) return why;
        ch[i] = float(v);
    }
    out = Color(ch[0], ch[1], ch[2], ch[3]);
    return "";
}
// Alpha is written even for a colour that was read from three channels.
void FieldCodec<Color>::write(const Color& v, nlohmann::json& out) { out = {v.r, v.g, v.b, v.a}; }

std::string FieldCodec<std::vector<std::string>>::read(const nlohmann::json& j, std::vector<std::string>& out,
                                                       const FieldRange&) {
    if (!j.is_array()) return "expected a list of strings";
    // Collected aside so that ["a", 3] fails without losing the list the field already had.
    std::vector<std::string> v;
    for (const auto& e : j) {
        if (!e.is_string()) return "expected a list of strings";
        v.push_back(e.get<std::string>());
    }
    out = std::move(v);
    return "";
}
void FieldCodec<std::vector<std::string>>::write(const std::vector<std::string>& v, nlohmann::json& out) { out = v; }

std::string FieldCodec<std::vector<float>>::read(const nlohmann::json& j, std::vector<float>& out,
                                                 const FieldRange& r) {
    if (!j.is_array()) return "expected a list of numbers";
    std::vector<float> v(j.size());
    // Every element is checked before readFloats, which converts without looking at the type.
    for (size_t i = 0; i < j.size(); ++i)
        if (!j[i].is_number()) return "expected a list of numbers";
    // An empty list is valid: it skips the read and empties the field.
    if (!v.empty())
        if (auto why = readFloats(j, v.data(), v.size(), r); !why.empty()) return why;
    out = std::move(v);
    return "";
}
void FieldCodec<std::vector<float>>::write(const std::vector<float>& v, nlohmann::json& out) { out = v; }

// Finds the field by name in the type's table and passes on its setter's answer, so an empty
// result means the value was stored.
std::string Component::setField(std::string_view name, const nlohmann::json& value) {
    const FieldInfo* f = ops().findField(name);
    if (!f) return "unknown field of " + std::string(typeName());
    return f->set(*this, value);
}

} // namespace eng
