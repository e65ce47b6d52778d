/*
 * Steps one 64-bit state and scrambles it for each draw, so both range() overloads and value()
 * share a sequence and an extra draw shifts later results.
 */
#include "engine/core/random.h"

namespace eng::Random {
namespace {
// splitmix64: small, fast and the same on every platform (std distributions are not).
uint64_t g_state = 0x9E3779B97F4A7C15ull;
uint64_t next() {
    uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void seed(uint64_t s) { g_state = s * 0x2545F4914F6CDD1Dull + 1; }

int range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(next() % span));
}

// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1.0 reachable.
float value() { return static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1); }

float range(float min, float max) { return min + (max - min) * value(); }
} // namespace eng::Random
