#include "platform/large_page_heap.h"
#include "platform/sanitizers.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace ferro::platform {

#if defined(__GLIBC__) && !defined(FERRO_ADDRESS_SANITIZER) && !defined(FERRO_THREAD_SANITIZER)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// glibc reserves each thread heap as 64 MiB of address space aligned to its size (twice the largest mmap
// threshold), so a heap's start is found from any address inside it.
constexpr std::uintptr_t kHeapSpan = std::uintptr_t{64} << 20;
constexpr std::size_t kMostThreadBytes = std::size_t{16} << 20;
// Where a chunk's memory starts after the chunk's start (the previous chunk's last word and the size word).
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);
// Less than this below the first boundary is left to the free lists.
constexpr std::uintptr_t kLeastSkipped = 64 * 1024;

std::uintptr_t roundUp(std::uintptr_t at) { return (at + kLargePage - 1) & ~(kLargePage - 1); }

// Takes one block from the top chunk starting at `top` up to `boundary`, so that the top then starts on the
// boundary. The block, or nullptr when the allocator did not carve it from the top (nothing is then held).
void* takeUpTo(std::uintptr_t top, std::uintptr_t boundary) {
  // A block's chunk spans its size plus the size word, rounded up: this request spans exactly up to the boundary.
  void* const block = std::malloc(boundary - top - sizeof(std::size_t));
  if (block != nullptr && reinterpret_cast<std::uintptr_t>(block) != top + kChunkHeader) {
    std::free(block);
    return nullptr;
  }
  return block;
}

std::mutex g_mutex;
void* g_belowMain = nullptr;  // the blocks taken, held here so that leak checkers see them kept
struct PreparedThreadHeap {
  std::uintptr_t heap;
  void* below;
};
std::vector<PreparedThreadHeap> g_threadHeaps;

}  // namespace

bool useLargePagesForMainHeap(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  void* const before = ::sbrk(0);
  void* const grown = std::malloc(bytes);
  if (grown == nullptr) return false;
  std::free(grown);  // back to the top chunk, which now spans the heap grown
  void* const after = ::sbrk(0);
  if (before == reinterpret_cast<void*>(-1) || after == reinterpret_cast<void*>(-1) || after == before) return false;
  const auto breakAt = reinterpret_cast<std::uintptr_t>(after);
  // The top chunk ends at the break; its size is what mallinfo2 calls keepcost.
  const struct mallinfo2 info = mallinfo2();
  const std::uintptr_t top = info.keepcost != 0 && info.keepcost <= breakAt ? breakAt - info.keepcost : 0;
  const std::uintptr_t from = roundUp(top != 0 ? top : reinterpret_cast<std::uintptr_t>(before));
  const std::uintptr_t to = breakAt & ~(kLargePage - 1);
  if (to <= from || ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0) return false;
  // Taken after the advice: the block's end is the first write on the first large page.
  if (top != 0 && g_belowMain == nullptr && from - top >= kLeastSkipped) g_belowMain = takeUpTo(top, from);
  return true;
}

bool useLargePagesForThreadHeap(std::size_t bytes) {
  if (bytes == 0) return false;
  const std::uintptr_t grow = roundUp(std::min(bytes, kMostThreadBytes));
  std::lock_guard<std::mutex> lock(g_mutex);
  // The smallest block shows where the heap's top is: in a heap nothing has been freed in yet it is carved from
  // the top, which then starts right after it.
  void* const probe = std::malloc(1);
  if (probe == nullptr) return false;
  struct FreeProbe {
    void* p;
    ~FreeProbe() { std::free(p); }
  } freeProbe{probe};
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  const std::uintptr_t heap = at & ~(kHeapSpan - 1);
  // The main heap lies below the program break; a thread heap's first blocks follow its header closely.
  if (at < reinterpret_cast<std::uintptr_t>(::sbrk(0)) || at - heap >= kLeastSkipped) return false;
  if (std::any_of(g_threadHeaps.begin(), g_threadHeaps.end(),
                  [&](const PreparedThreadHeap& p) { return p.heap == heap; })) {
    return false;
  }
  // Where the probe's chunk ends: its usable size reaches into the next chunk's first word.
  const std::uintptr_t top = at + ::malloc_usable_size(probe) + sizeof(std::size_t) - kChunkHeader;
  // The advice before any of those pages is touched (a page touched before it, or while the heap ended inside
  // it, stays in small pages); then the heap grown over whole large pages in one step.
  if (::madvise(reinterpret_cast<void*>(heap + kLargePage), kHeapSpan - kLargePage, MADV_HUGEPAGE) != 0) {
    return false;
  }
  const std::uintptr_t end = heap + kLargePage + grow;
  void* const grown = std::malloc(end - top - kChunkHeader - 64);
  const bool fromTop = reinterpret_cast<std::uintptr_t>(grown) == top + kChunkHeader;
  std::free(grown);
  if (!fromTop) return false;
  void* const below = takeUpTo(top, heap + kLargePage);
  if (below == nullptr) return false;
  g_threadHeaps.push_back({heap, below});
  return true;
}

#else

bool useLargePagesForMainHeap(std::size_t) { return false; }
bool useLargePagesForThreadHeap(std::size_t) { return false; }

#endif

}  // namespace ferro::platform
