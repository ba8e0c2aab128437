// Heaps backed by large pages.
//
// Under glibc a heap grows by small steps and every fresh 4 KiB page of it is faulted in on its first use: a
// program that builds megabytes of small objects spends a large share of its time in those faults (more so on
// a virtual machine). These calls grow a heap once over whole 2 MiB pages, advise large pages for them, and take
// one block from the heap's top up to the first large-page boundary (kept for the life of the process; only its
// first page is touched), so that the allocations that follow start on a large page.
//
// Best effort, and nothing is changed where it cannot be done: under another allocator or the sanitizers, and
// where the allocator would not grow the heap for a block of that size (blocks of megabytes are mapped on their
// own unless the process raised M_MMAP_THRESHOLD, as the host does).
#pragma once

#include <cstddef>

namespace ferro::platform {

// The process's main heap (the program break's): grown at once by `bytes`, which stay in the process only if
// M_TRIM_THRESHOLD was raised above them. True when large pages were advised.
bool useLargePagesForMainHeap(std::size_t bytes);

// The calling thread's own heap, for its next `bytes` (rounded up to whole 2 MiB pages, at most 16 MiB). Call it
// first thing in a thread that will build megabytes of small objects. Done once per heap: true when the heap was
// prepared; false on the main heap and for a heap prepared before.
bool useLargePagesForThreadHeap(std::size_t bytes);

}  // namespace ferro::platform
