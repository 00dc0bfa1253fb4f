#pragma once
// The memory the physics library asks for, kept for reuse. A ride makes and drops collision
// objects, shapes, broadphase proxies and mesh trees all the time; each of these asks the
// library's allocator for blocks of a handful of sizes. Blocks given back wait in a list per
// size and serve the next request of that size, so that once a ride has warmed up the
// physics makes no heap allocation of its own, and the memory it holds stays at what it
// needed at its busiest. Blocks larger than kLargest go to the heap as before.
//
// Installed once for the process, before the first physics world is made (the library
// keeps one allocator for everything); the blocks are never handed back to the system.
#include <cstddef>

namespace engine::physicsmemory {

constexpr std::size_t kLargest = 64 * 1024;

void install();

struct Stats {
    std::size_t fromHeap = 0;   // blocks taken from the heap (the pool grew, or a large block)
    std::size_t reused = 0;     // requests served from a list
    std::size_t heldBytes = 0;  // bytes in blocks the pool made, in use or waiting
};
Stats stats();

}  // namespace engine::physicsmemory
