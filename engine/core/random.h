#pragma once
// One seedable random source for the whole game, so a headless run with --seed repeats exactly.
#include <cstdint>

namespace eng::Random {
void seed(uint64_t s);
/// Integer in [min, maxExclusive); min when the range is empty.
int range(int min, int maxExclusive);
/// Float in [min, max].
float range(float min, float max);
/// Float in [0, 1].
float value();
} // namespace eng::Random
