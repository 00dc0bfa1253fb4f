#include "engine/physics/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIPU_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KIPU_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KIPU_POISON(p, n) ((void)(p), (void)(n))
#define KIPU_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::physicsmemory {

namespace {

// Every block starts with a header that says how to give it back; the caller's part follows
// at kHeader bytes, which keeps the library's 16-byte alignment.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kAlignment = 16;
constexpr std::uint32_t kLarge = 0xffffffffu;

// Size classes: every 16 bytes up to 512, then powers of two up to kLargest.
constexpr std::size_t kFine = 512;
constexpr std::size_t kFineClasses = kFine / 16;  // 16, 32, ... 512
constexpr std::size_t kCoarseClasses = 7;         // 1 K, 2 K, ... 64 K
constexpr std::size_t kClasses = kFineClasses + kCoarseClasses;

std::size_t classOf(std::size_t size) {
    if (size <= kFine) return size == 0 ? 0 : (size - 1) / 16;
    std::size_t c = kFineClasses, bytes = 1024;
    while (bytes < size) {
        bytes *= 2;
        ++c;
    }
    return c;
}

std::size_t bytesOf(std::size_t c) {
    if (c < kFineClasses) return (c + 1) * 16;
    return std::size_t{1024} << (c - kFineClasses);
}

struct Header {
    std::uint32_t sizeClass;
    std::uint32_t offset;  // from the start of the heap block to the header (large blocks)
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    std::array<FreeBlock*, kClasses> free{};
    Stats stats;
};

// Never destroyed: the library may give blocks back while the process ends.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

void* allocate(std::size_t size, int alignment) {
    Pool& p = pool();
    const auto align = static_cast<std::size_t>(alignment > 0 ? alignment : 1);
    if (align > kAlignment || size > kLargest) {
        // Rare: straight from the heap, aligned by hand.
        const std::size_t room = size + kHeader + align;
        auto* raw = static_cast<unsigned char*>(std::malloc(room));
        if (!raw) return nullptr;
        auto base = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
        base = (base + align - 1) / align * align;
        auto* user = reinterpret_cast<unsigned char*>(base);
        auto* h = reinterpret_cast<Header*>(user - kHeader);
        h->sizeClass = kLarge;
        h->offset = static_cast<std::uint32_t>(user - kHeader - raw);
        std::lock_guard<std::mutex> guard(p.lock);
        ++p.stats.fromHeap;
        return user;
    }
    const std::size_t c = classOf(size);
    std::lock_guard<std::mutex> guard(p.lock);
    unsigned char* block = nullptr;
    if (FreeBlock* f = p.free[c]) {
        KIPU_UNPOISON(f, kHeader + bytesOf(c));
        p.free[c] = f->next;
        block = reinterpret_cast<unsigned char*>(f);
        ++p.stats.reused;
    } else {
        block = static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kHeader + bytesOf(c)));
        if (!block) return nullptr;
        ++p.stats.fromHeap;
        p.stats.heldBytes += kHeader + bytesOf(c);
    }
    auto* h = reinterpret_cast<Header*>(block);
    h->sizeClass = static_cast<std::uint32_t>(c);
    h->offset = 0;
    return block + kHeader;
}

void release(void* memory) {
    if (!memory) return;
    auto* user = static_cast<unsigned char*>(memory);
    auto* h = reinterpret_cast<Header*>(user - kHeader);
    if (h->sizeClass == kLarge) {
        std::free(user - kHeader - h->offset);
        return;
    }
    const std::size_t c = h->sizeClass;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto* f = reinterpret_cast<FreeBlock*>(user - kHeader);
    f->next = p.free[c];
    p.free[c] = f;
    // A block waiting for reuse is off limits: a use after it was given back shows up.
    KIPU_POISON(user, bytesOf(c));
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        pool();
        btAlignedAllocSetCustomAligned(&allocate, &release);
    });
}

Stats stats() {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.stats;
}

}  // namespace engine::physicsmemory
