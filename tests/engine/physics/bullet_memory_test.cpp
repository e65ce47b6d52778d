// Bullet's blocks come from our pools: aligned as asked, never overlapping, reused once freed,
// and carved from room taken ahead, so a level's new contacts ask the system for nothing.
#include "engine/physics/bullet_memory.h"
#include "tests/support/alloc_count.h"

#include <LinearMath/btAlignedAllocator.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Block {
    void* p;
    std::size_t size;
    int alignment;
};

// Fills each block with its own byte, then checks none was written over by another.
void fillAndCheck(const std::vector<Block>& blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i].p, int(i + 1), blocks[i].size);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* b = static_cast<const unsigned char*>(blocks[i].p);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % std::uintptr_t(blocks[i].alignment), 0u) << blocks[i].size;
        EXPECT_EQ(b[0], (unsigned char)(i + 1)) << blocks[i].size;
        EXPECT_EQ(b[blocks[i].size - 1], (unsigned char)(i + 1)) << blocks[i].size;
    }
}

TEST(BulletMemory, BlocksOfEverySizeAreAlignedAndComeFromTheRoomTakenAhead) {
    // Odd sizes around each kind of class edge, up to the largest block kept.
    const std::size_t sizes[] = {1, 15, 16, 17, 100, 240, 241, 300, 1000, 4095, 70000, (1u << 20) - 160};
    eng::physics::reserveBulletMemory(8u << 20);
    std::vector<Block> blocks;
    blocks.reserve(64);
    const auto before = test_support::allocationsEverywhere();
    for (int round = 0; round < 2; ++round) {
        for (std::size_t s : sizes)
            for (int a : {16, 64, 128}) blocks.push_back({btAlignedAlloc(s, a), s, a});
        const auto carved = eng::physics::bulletMemoryStats().carvedBytes;
        fillAndCheck(blocks);
        for (const Block& b : blocks) btAlignedFree(b.p);
        blocks.clear();
        // The second round finds every block it needs freed by the first.
        if (round == 1) {
            EXPECT_EQ(eng::physics::bulletMemoryStats().carvedBytes, carved);
        }
    }
    EXPECT_EQ(test_support::countsAllocations() ? test_support::allocationsEverywhere() - before : 0u, 0u);
}

TEST(BulletMemory, BulletObjectsLiveInThePools) {
    const auto held = eng::physics::bulletMemoryStats().blocksInUse;
    auto box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    EXPECT_EQ(eng::physics::bulletMemoryStats().blocksInUse, held + 1);
    box.reset();
    EXPECT_EQ(eng::physics::bulletMemoryStats().blocksInUse, held);
}

TEST(BulletMemory, ThreadsTakeAndFreeBlocksAtOnce) {
    auto churn = [](unsigned seed, bool* ok) {
        std::mt19937 rng(seed);
        std::vector<Block> live;
        for (int i = 0; i < 20000; ++i) {
            if (live.size() > 50 || (!live.empty() && rng() % 2)) {
                const std::size_t k = rng() % live.size();
                const auto* b = static_cast<const unsigned char*>(live[k].p);
                for (std::size_t j = 0; j < live[k].size; ++j) *ok = *ok && b[j] == (unsigned char)seed;
                btAlignedFree(live[k].p);
                live[k] = live.back();
                live.pop_back();
            } else {
                const std::size_t size = 1 + rng() % 700;
                void* p = btAlignedAlloc(size, 16);
                std::memset(p, int(seed), size);
                live.push_back({p, size, 16});
            }
        }
        for (const Block& b : live) btAlignedFree(b.p);
    };
    bool ok1 = true, ok2 = true;
    std::thread a(churn, 1u, &ok1), b(churn, 2u, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1 && ok2) << "a block was handed to both threads";
}

} // namespace
