#pragma once
// A closed range of floats that a sound picks a random value from.

struct RangedFloat {
    float minValue = 0.0f;
    float maxValue = 0.0f;
};
