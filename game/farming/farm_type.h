#pragma once
// The crop a field grows.
#include <cstdint>

enum class FarmType : int32_t { Wheat = 0, Corn = 1 };
