#pragma once
// The collision layer matrix: 32 layers, every pair colliding unless ignored. The matrix is
// symmetric, so ignoring (a, b) also ignores (b, a).
#include <array>
#include <cstdint>

namespace eng::physics {

constexpr int kLayerCount = 32;

class LayerMatrix {
public:
    LayerMatrix() { masks_.fill(0xFFFFFFFFu); }

    /// Out-of-range layers are ignored (no effect) so a bad scene value cannot corrupt the matrix.
    void setIgnore(int a, int b, bool ignore) {
        if (!valid(a) || !valid(b)) return;
        if (ignore) {
            masks_[a] &= ~bit(b);
            masks_[b] &= ~bit(a);
        } else {
            masks_[a] |= bit(b);
            masks_[b] |= bit(a);
        }
    }
    bool collides(int a, int b) const { return valid(a) && valid(b) && (masks_[a] & bit(b)) != 0; }
    /// Bit n set when `layer` collides with layer n; 0 for an out-of-range layer.
    std::uint32_t mask(int layer) const { return valid(layer) ? masks_[layer] : 0u; }
    void reset() { masks_.fill(0xFFFFFFFFu); }

    static bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }

private:
    static std::uint32_t bit(int layer) { return 1u << layer; }
    std::array<std::uint32_t, kLayerCount> masks_{};
};

} // namespace eng::physics
