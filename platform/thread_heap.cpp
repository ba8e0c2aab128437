#include "platform/thread_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace ferro::platform {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// glibc reserves each thread heap as 64 MiB of address space aligned to its size (twice the largest mmap
// threshold), so a heap's start is found from any address inside it.
constexpr std::uintptr_t kHeapSpan = std::uintptr_t{64} << 20;
constexpr std::size_t kMostBytes = std::size_t{16} << 20;
// A chunk's header before its memory (the size word; the word before it belongs to the previous chunk).
constexpr std::uintptr_t kChunkHeader = 2 * sizeof(std::size_t);

struct Prepared {
  std::uintptr_t heap;
  void* below;  // the block up to the first large page, held here so that leak checkers see it kept
};

std::mutex g_mutex;
std::vector<Prepared> g_prepared;

bool alreadyPrepared(std::uintptr_t heap) {
  return std::any_of(g_prepared.begin(), g_prepared.end(), [&](const Prepared& p) { return p.heap == heap; });
}

}  // namespace

bool useLargePagesForThreadHeap(std::size_t bytes) {
  if (bytes == 0) return false;
  bytes = std::min(bytes, kMostBytes);
  const std::uintptr_t grow = (static_cast<std::uintptr_t>(bytes) + kLargePage - 1) & ~(kLargePage - 1);
  std::lock_guard<std::mutex> lock(g_mutex);
  // The smallest block shows where the heap's top is: in a heap nothing has been freed in yet it is carved from
  // the top, which then starts right after it.
  void* const probe = std::malloc(1);
  if (probe == nullptr) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(probe);
  const std::uintptr_t heap = at & ~(kHeapSpan - 1);
  // The main heap lies below the program break; a thread heap's first blocks follow its header closely.
  const bool fresh = at > reinterpret_cast<std::uintptr_t>(::sbrk(0)) && at - heap < 64 * 1024;
  // Where the probe's chunk ends: its usable size reaches into the next chunk's first word.
  const std::uintptr_t top = at + ::malloc_usable_size(probe) + sizeof(std::size_t) - kChunkHeader;
  struct FreeProbe {
    void* p;
    ~FreeProbe() { std::free(p); }
  } freeProbe{probe};
  if (!fresh || alreadyPrepared(heap)) return false;
  // Grow the heap over whole large pages first (one step), with the advice in place before any of them is
  // touched; a page touched before the advice, or while the heap ended inside it, stays in small pages.
  if (::madvise(reinterpret_cast<void*>(heap + kLargePage), kHeapSpan - kLargePage, MADV_HUGEPAGE) != 0) return false;
  const std::uintptr_t end = heap + kLargePage + grow;
  void* const grown = std::malloc(end - top - kChunkHeader - 64);
  const bool fromTop = reinterpret_cast<std::uintptr_t>(grown) == top + kChunkHeader;
  std::free(grown);
  if (!fromTop) return false;
  void* const below = std::malloc(heap + kLargePage - top - sizeof(std::size_t));
  if (below == nullptr) return false;
  if (reinterpret_cast<std::uintptr_t>(below) != top + kChunkHeader) {
    std::free(below);
    return false;
  }
  g_prepared.push_back({heap, below});
  return true;
}

#else

bool useLargePagesForThreadHeap(std::size_t) { return false; }

#endif

}  // namespace ferro::platform
