#pragma once
// The rule a train-check setter announces.
#include <cstdint>

enum class TrainSet : int32_t { speedSet = 0, TurnRightSet = 1, TurnLeftSet = 2, StationNear = 3 };
