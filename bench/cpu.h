#pragma once
// CPU clocks and core pinning shared by the benchmarks: the goals are stated for one core
// (headless game code) or two (rendering, the rasteriser's threads included).
#include <cstdlib>
#include <ctime>
#include <sched.h>

namespace bench_support {

inline double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
/// This thread's CPU time.
inline double threadCpuSeconds() { return cpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
/// The wall clock, for what a thread that waited or was descheduled saw.
inline double wallSeconds() { return cpuSeconds(CLOCK_MONOTONIC); }
/// Every thread's CPU time, the rasteriser's included.
inline double processCpuSeconds() { return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

/// Pins the process to the first `n` cores it may use; call before the engine starts any thread.
/// With two or more, software GL gets two rasteriser threads unless LP_NUM_THREADS says otherwise.
inline void pinToCores(int n) {
    if (n >= 2) setenv("LP_NUM_THREADS", "2", 0);
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int c = 0, k = 0; c < CPU_SETSIZE && k < n; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &some);
            ++k;
        }
    sched_setaffinity(0, sizeof some, &some);
}

} // namespace bench_support
