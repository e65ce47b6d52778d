/*
 * Replaces the global operator new with one that raises a per-thread counter and then calls
 * malloc, with matching deletes that call free. With TANKLINE_SANITIZE_BUILD defined the operators
 * are left alone, so the counter stays at 0 and countsAllocations() returns false.
 */
#include "tests/support/alloc_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t t_allocations = 0;
}

#ifndef TANKLINE_SANITIZE_BUILD
// Counting means replacing the global allocator; GCC cannot see the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // Counted before malloc, so a failed request counts too. Size 0 asks for 1 byte, because
    // malloc(0) may return null and would look like a failure.
    ++t_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace test_support {
#ifndef TANKLINE_SANITIZE_BUILD
bool countsAllocations() { return true; }
#else
bool countsAllocations() { return false; }
#endif
std::uint64_t allocationsOnThisThread() { return t_allocations; }
} // namespace test_support
