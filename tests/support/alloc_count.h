#pragma once
// Heap allocations made by the calling thread, for tests of code that must not allocate in a
// steady-state frame. Sanitizer builds keep their own allocator, so nothing is counted there.
#include <cstdint>

namespace test_support {

/// False where allocations are not counted (callers skip their test).
bool countsAllocations();
/// Calls to operator new on this thread so far.
std::uint64_t allocationsOnThisThread();

} // namespace test_support
