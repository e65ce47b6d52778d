#pragma once
// Counts heap allocations in a benchmark program by replacing the global allocator. Include it
// in exactly one file of each benchmark executable; read `g_allocs` around the measured work.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// GCC cannot see that the replaced new and delete pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<std::uint64_t> g_allocs{0};

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
