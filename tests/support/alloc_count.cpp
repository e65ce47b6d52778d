#include "tests/support/alloc_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>
#include <mutex>
#include <new>

#ifndef TANKLINE_SANITIZE_BUILD
// glibc's own allocator, which the functions below stand in front of.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
}
#endif

namespace {

thread_local std::uint64_t t_ours = 0;
std::atomic<std::uint64_t> g_ours{0}, g_driver{0};

// The code segments of the loaded libraries, each marked when it is the driver's or the window
// system's. Found again whenever a caller lies in none of them (a library loaded since).
struct Segment {
    std::uintptr_t begin, end;
    bool driver;
};
constexpr std::size_t kMaxSegments = 512;
Segment g_segments[kMaxSegments];
std::size_t g_segmentCount = 0;
std::mutex g_segmentsMutex;

bool driverLibrary(const char* path) {
    static const char* const kDriver[] = {"_dri.so", "libgallium", "libGLX", "libGL.so", "libglapi", "libEGL",
                                          "libgbm", "libLLVM", "libX11", "libxcb", "libXext", "libXrender",
                                          "libXi", "libXcursor", "libXrandr", "libXfixes", "libXss", "libxshmfence",
                                          "libdrm", "libGLdispatch", "libepoxy", "libwayland", "libexpat", "libzstd"};
    for (const char* d : kDriver)
        if (std::strstr(path, d)) return true;
    return false;
}

int addSegments(dl_phdr_info* info, std::size_t, void*) {
    const bool driver = info->dlpi_name && driverLibrary(info->dlpi_name);
    for (int i = 0; i < info->dlpi_phnum && g_segmentCount < kMaxSegments; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        g_segments[g_segmentCount++] = {begin, begin + ph.p_memsz, driver};
    }
    return 0;
}

// 1 the driver's, 0 ours, -1 in no segment known.
int lookUp(std::uintptr_t pc) {
    for (std::size_t i = 0; i < g_segmentCount; ++i)
        if (pc >= g_segments[i].begin && pc < g_segments[i].end) return g_segments[i].driver ? 1 : 0;
    return -1;
}

unsigned long long g_loads = 0; // libraries loaded when the segments were last found

int readLoads(dl_phdr_info* info, std::size_t, void* out) {
    *static_cast<unsigned long long*>(out) = info->dlpi_adds;
    return 1;
}

bool fromDriver(const void* caller) {
    const auto pc = reinterpret_cast<std::uintptr_t>(caller);
    std::lock_guard lock(g_segmentsMutex);
    int kind = lookUp(pc);
    if (kind < 0) {
        unsigned long long loads = 0;
        dl_iterate_phdr(readLoads, &loads);
        if (loads != g_loads) {
            g_loads = loads;
            g_segmentCount = 0;
            dl_iterate_phdr(addSegments, nullptr);
            kind = lookUp(pc);
        }
    }
    return kind == 1; // outside every library is the executable's own code (or generated code): ours
}

// Set while operator new asks malloc: the caller that counts is new's.
thread_local const void* t_newCaller = nullptr;

std::atomic<bool> g_trace{false};
thread_local bool t_tracing = false; // backtrace() may allocate the first time

// Where one of our allocations comes from, to stderr, with no allocation of its own.
void trace() {
    if (t_tracing) return;
    t_tracing = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kHead[] = "allocation:\n";
    (void)!write(2, kHead, sizeof kHead - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_tracing = false;
}

void count(const void* caller) {
    if (t_newCaller) caller = t_newCaller;
    if (fromDriver(caller)) {
        g_driver.fetch_add(1, std::memory_order_relaxed);
    } else {
        ++t_ours;
        g_ours.fetch_add(1, std::memory_order_relaxed);
        if (g_trace.load(std::memory_order_relaxed)) trace();
    }
}

} // namespace

#ifndef TANKLINE_SANITIZE_BUILD
extern "C" {
void* malloc(std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    count(__builtin_return_address(0));
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22; // EINVAL
    void* p = __libc_memalign(alignment, n);
    if (!p && n) return 12; // ENOMEM
    *out = p;
    return 0;
}
void* valloc(std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
    count(__builtin_return_address(0));
    return __libc_pvalloc(n);
}
}

// GCC cannot see that the replaced new and delete pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    t_newCaller = __builtin_return_address(0);
    void* p = std::malloc(n ? n : 1);
    t_newCaller = nullptr;
    if (!p) throw std::bad_alloc();
    return p;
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
std::uint64_t allocationsOnThisThread() { return t_ours; }
std::uint64_t allocationsEverywhere() { return g_ours.load(std::memory_order_relaxed); }
std::uint64_t driverAllocations() { return g_driver.load(std::memory_order_relaxed); }
void traceAllocations(bool on) {
    if (on) {
        void* warm[1];
        backtrace(warm, 1); // loads the unwinder now, not inside a counted allocation
    }
    g_trace.store(on, std::memory_order_relaxed);
}
} // namespace test_support
