/*
 * Converts the two train enums to and from JSON through one name table each. Both readers share a
 * template that accepts a name or an index and returns an empty string on success, or a message on
 * failure; the writers always emit text.
 */
#include "game/train/check_kind_codec.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {
// A name's position is the enum value it is cast to, so the order here must follow the
// enumerators.
constexpr std::array<std::string_view, 4> kSetNames{"speedSet", "TurnRightSet", "TurnLeftSet", "StationNear"};
constexpr std::array<std::string_view, 4> kCheckNames{"speedCheck", "TurnRightCheck", "TurnLeftCheck", "StationStop"};

template <class E>
std::string readNamed(const nlohmann::json& j, E& out, const std::array<std::string_view, 4>& names) {
    if (j.is_string()) {
        for (size_t i = 0; i < names.size(); ++i)
            if (j.get<std::string>() == names[i]) {
                out = E(i);
                return "";
            }
    } else if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() < static_cast<long long>(names.size())) {
        // The range test comes before the cast: 2 gives the third name's value, while 4 or -1
        // falls through to the error.
        out = E(j.get<int>());
        return "";
    }
    // On failure the output keeps its old value and the message lists the accepted names.
    std::string why = "expected one of";
    for (size_t i = 0; i < names.size(); ++i) why += std::string(i ? ", " : " ") + std::string(names[i]);
    return why;
}
} // namespace

// A negative value turns into a huge size_t, so one comparison covers both ends; the "?" it yields
// is not a name the reader accepts.
std::string_view trainSetName(TrainSet s) { return size_t(s) < kSetNames.size() ? kSetNames[size_t(s)] : "?"; }
std::string_view trainChecksName(TrainChecks c) {
    return size_t(c) < kCheckNames.size() ? kCheckNames[size_t(c)] : "?";
}

std::string eng::FieldCodec<TrainSet>::read(const nlohmann::json& j, TrainSet& out, const FieldRange&) {
    return readNamed(j, out, kSetNames);
}
void eng::FieldCodec<TrainSet>::write(const TrainSet& v, nlohmann::json& out) { out = std::string(trainSetName(v)); }

std::string eng::FieldCodec<TrainChecks>::read(const nlohmann::json& j, TrainChecks& out, const FieldRange&) {
    return readNamed(j, out, kCheckNames);
}
void eng::FieldCodec<TrainChecks>::write(const TrainChecks& v, nlohmann::json& out) {
    out = std::string(trainChecksName(v));
}
