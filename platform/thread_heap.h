// Large pages for a thread's own heap.
#pragma once

#include <cstddef>

namespace ferro::platform {

// Lets the calling thread's next `bytes` of allocations (rounded up to whole 2 MiB pages, at most 16 MiB) come
// from large pages. Under glibc every thread that allocates gets a heap of its own, grown a page at a time and
// backed by 4 KiB pages, each faulted in on first use: a thread that builds megabytes of small objects spends a
// large share of its time in those faults. Call it first thing in such a thread. It grows the thread's heap once,
// advises large pages past the heap's first 2 MiB, and takes one block up to that boundary (kept for the life
// of the process; only its first page is touched) so that the allocations that follow start on a large page.
//
// Best effort and done once per heap: true when the heap was prepared. False (and nothing changed) under
// another allocator or the sanitizers, on the process's main heap, for a heap prepared before, and where the
// allocator would not grow the heap for the block (a block that large is mapped on its own unless the process
// raised M_MMAP_THRESHOLD, as the host does).
bool useLargePagesForThreadHeap(std::size_t bytes);

}  // namespace ferro::platform
