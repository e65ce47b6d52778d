// The allocation counter sees the whole malloc family on every thread, whoever asks.
#include "tests/support/alloc_count.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// The compiler may drop an allocation that is freed unused; this one escapes.
template <class T>
T* kept(T* p) {
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

TEST(AllocationCounter, CountsEveryKindOfAllocationOnEveryThread) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    struct Case {
        const char* what;
        void (*allocate)();
    };
    const Case cases[] = {
        {"operator new", [] { delete kept(new int(1)); }},
        {"malloc", [] { std::free(kept(std::malloc(24))); }},
        {"calloc", [] { std::free(kept(std::calloc(3, 8))); }},
        {"realloc", [] { std::free(kept(std::realloc(nullptr, 40))); }},
        {"aligned_alloc", [] { std::free(kept(std::aligned_alloc(64, 64))); }},
        {"posix_memalign", [] {
             void* p = nullptr;
             ASSERT_EQ(posix_memalign(&p, 32, 96), 0);
             std::free(kept(p));
         }},
        // Smaller blocks come from Bullet's pools, carved from chunks taken ahead.
        {"Bullet's aligned allocator, a block larger than its pools", [] {
             btAlignedFree(kept(btAlignedAlloc(2 << 20, 16)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto here = test_support::allocationsOnThisThread();
        c.allocate();
        EXPECT_EQ(test_support::allocationsOnThisThread() - here, 1u);
        std::uint64_t seen = 0;
        std::thread other([&] {
            const auto before = test_support::allocationsEverywhere();
            c.allocate();
            seen = test_support::allocationsEverywhere() - before;
        });
        other.join();
        EXPECT_EQ(seen, 1u);
    }
}

} // namespace
