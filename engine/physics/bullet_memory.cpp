#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace eng::physics {

namespace {

// Sizes kept: every 16 bytes up to 256, then four sizes between powers of two, up to 1 MB.
constexpr std::size_t kFineLimit = 256;
constexpr std::size_t kMaxPooled = std::size_t(1) << 20;
constexpr int kClasses = 16 + (20 - 8) * 4; // 64
constexpr std::uint32_t kFromSystem = 0xFFFFFFFFu;
constexpr std::size_t kHeader = 16; // the block's class and its distance to the pointer handed out
constexpr std::size_t kChunk = std::size_t(4) << 20;

int classOf(std::size_t n) {
    if (n <= kFineLimit) return int((n + 15) / 16) - 1;
    const int b = int(std::bit_width(n - 1)) - 1; // 2^b < n <= 2^(b+1)
    return 16 + (b - 8) * 4 + int(((n - 1) >> (b - 2)) & 3);
}

std::size_t sizeOf(int c) {
    if (c < 16) return std::size_t(c + 1) * 16;
    const int b = 8 + (c - 16) / 4;
    return (std::size_t(1) << b) + std::size_t((c - 16) % 4 + 1) * (std::size_t(1) << (b - 2));
}

struct Header {
    std::uint32_t cls;
    std::uint32_t offset; // from the block's start to the pointer handed out
    std::uint64_t unused;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible: Bullet objects that outlive static destruction still free into it.
struct Pools {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    unsigned char* cursor = nullptr; // the current chunk's uncarved rest
    std::size_t spare = 0;
    std::size_t chunks = 0, carved = 0, inUse = 0;

    void newChunk(std::size_t atLeast) {
        const std::size_t bytes = (std::max(kChunk, atLeast) + 15) & ~std::size_t(15);
        // Blocks are carved in multiples of 16 from here, and a block's room assumes its start is
        // 16-aligned; plain malloc promises only 8 on 32-bit targets (WebAssembly).
        cursor = static_cast<unsigned char*>(std::aligned_alloc(16, bytes));
        if (!cursor) std::abort();
        spare = bytes;
        ++chunks;
    }

    void* take(int c) {
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            return b;
        }
        const std::size_t n = sizeOf(c);
        if (spare < n) newChunk(n);
        void* b = cursor;
        cursor += n;
        spare -= n;
        carved += n;
        return b;
    }
};

Pools& pools() {
    static Pools* p = new Pools; // never destroyed, see above
    return *p;
}

void* allocate(std::size_t size, int alignment) {
    const std::size_t align = std::max<std::size_t>(16, std::size_t(alignment));
    const std::size_t need = size + kHeader + (align - 16);
    unsigned char* block;
    std::uint32_t cls;
    if (need > kMaxPooled) {
        block = static_cast<unsigned char*>(std::aligned_alloc(16, (need + 15) & ~std::size_t(15)));
        if (!block) return nullptr;
        cls = kFromSystem;
    } else {
        cls = std::uint32_t(classOf(need));
        Pools& p = pools();
        std::lock_guard lock(p.mutex);
        block = static_cast<unsigned char*>(p.take(int(cls)));
        ++p.inUse;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(block) + kHeader;
    unsigned char* out = block + (((start + align - 1) & ~(align - 1)) - reinterpret_cast<std::uintptr_t>(block));
    auto* h = reinterpret_cast<Header*>(out - kHeader);
    h->cls = cls;
    h->offset = std::uint32_t(out - block);
    return out;
}

void release(void* ptr) {
    if (!ptr) return;
    auto* out = static_cast<unsigned char*>(ptr);
    const Header* h = reinterpret_cast<const Header*>(out - kHeader);
    unsigned char* block = out - h->offset;
    if (h->cls == kFromSystem) {
        std::free(block);
        return;
    }
    const int c = int(h->cls);
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    auto* b = reinterpret_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    --p.inUse;
}

// Installed before main, so that no block Bullet frees came from another allocator.
const bool g_installed = [] {
    btAlignedAllocSetCustomAligned(allocate, release);
    return true;
}();

} // namespace

void reserveBulletMemory(std::size_t bytes) {
    (void)g_installed;
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    if (p.spare < bytes) p.newChunk(bytes);
}

BulletMemoryStats bulletMemoryStats() {
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    return {p.chunks, p.carved, p.spare, p.inUse};
}

} // namespace eng::physics
