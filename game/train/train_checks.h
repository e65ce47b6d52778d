#pragma once
// The test a train checker performs when the locomotive arrives.
#include <cstdint>

enum class TrainChecks : int32_t { speedCheck = 0, TurnRightCheck = 1, TurnLeftCheck = 2, StationStop = 3 };
