#pragma once
// Bullet's memory. Every block Bullet asks for (bodies, shapes, broadphase nodes, pairs, contact
// manifolds, the arrays inside its collision algorithms) comes from free lists kept per size and
// goes back to them, carved out of large chunks taken ahead of need: a new contact or a collider
// switched on in the middle of a level reuses a block or carves one, and asks the system for
// nothing. Blocks larger than the biggest size kept (a terrain's triangle tree) come from the
// system directly; they are made while a level builds.
#include <cstddef>

namespace eng::physics {

/// Makes sure blocks worth `bytes` can be carved without asking the system (a level's build
/// calls it, so the level's first contacts find room).
void reserveBulletMemory(std::size_t bytes);

struct BulletMemoryStats {
    std::size_t chunks = 0;        ///< taken from the system, never given back
    std::size_t carvedBytes = 0;   ///< in blocks carved so far, free or in use
    std::size_t spareBytes = 0;    ///< left to carve without a new chunk
    std::size_t blocksInUse = 0;   ///< pooled blocks Bullet holds now
};
BulletMemoryStats bulletMemoryStats();

} // namespace eng::physics
