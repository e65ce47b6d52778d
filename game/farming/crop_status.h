#pragma once
// The stage a whole field is in. The values are stored in scene and level files.
#include <cstdint>

enum class CropStatus : int32_t {
    Plained = 0,
    Plowed = 1,
    SowedSeeds = 2,
    Waterd = 3,
    Pesticide_Sprayed = 4,
    Riped = 5,
    Cultivated = 6,
};
