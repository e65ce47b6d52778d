#pragma once
// Heap allocations, for tests and benchmarks of code that must not allocate in a steady frame.
// The whole malloc family is counted on every thread (operator new included, which comes down to
// malloc), so a library's plain malloc is seen too: Bullet's aligned allocator, SQLite, stb.
// Each allocation is put down to the library that asked for it (the caller of malloc or of
// operator new): the GL driver and the window system (Mesa, LLVM, X) are counted apart, all the
// rest (the game, the engine, Bullet, SQLite, stb, the C and C++ libraries) as ours. Sanitizer
// builds keep their own allocator, so nothing is counted there.
#include <cstdint>

namespace test_support {

/// False where allocations are not counted (callers skip their test).
bool countsAllocations();
/// Our allocations made by the calling thread so far.
std::uint64_t allocationsOnThisThread();
/// Our allocations made by every thread so far.
std::uint64_t allocationsEverywhere();
/// The GL driver's and the window system's, every thread.
std::uint64_t driverAllocations();
/// While on, each of our allocations writes its backtrace to stderr (addresses resolve with
/// addr2line -f -C -e on the binary).
void traceAllocations(bool on);

} // namespace test_support
