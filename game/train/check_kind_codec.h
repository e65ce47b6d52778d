#pragma once
// Level files name a setter's rule and a checker's test by their names ("speedSet",
// "TurnRightCheck"); their numbers are accepted too.
#include "engine/core/component.h"
#include "game/train/train_checks.h"
#include "game/train/train_set.h"

#include <string_view>

std::string_view trainSetName(TrainSet s);
std::string_view trainChecksName(TrainChecks c);

template <>
struct eng::FieldCodec<TrainSet> {
    static std::string read(const nlohmann::json& j, TrainSet& out, const FieldRange& r);
    static void write(const TrainSet& v, nlohmann::json& out);
};

template <>
struct eng::FieldCodec<TrainChecks> {
    static std::string read(const nlohmann::json& j, TrainChecks& out, const FieldRange& r);
    static void write(const TrainChecks& v, nlohmann::json& out);
};
