#pragma once
// Marks a range field with the limits an editor offers for it.

struct MinMaxRangeAttribute {
    float Min;
    float Max;
    constexpr MinMaxRangeAttribute(float min, float max) : Min(min), Max(max) {}
};
