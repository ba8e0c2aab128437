// Large pages for a thread's heap (the main heap's are checked through the host). Each case runs in a process of
// its own: it changes the process's heaps.
#include "platform/large_page_heap.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

using ferro::platform::useLargePagesForThreadHeap;

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

#if defined(FERRO_ADDRESS_SANITIZER) || defined(FERRO_THREAD_SANITIZER)
constexpr bool kOwnAllocator = false;  // the sanitizers' allocator: nothing is ever done
#else
constexpr bool kOwnAllocator = true;
#endif

// A thread's heap prepared once (as the host's settings allow: blocks of megabytes stay in the heap): the
// thread's next block that no free list holds starts where a large page begins (glibc reserves thread heaps as
// 64 MiB aligned to their size); a second call changes nothing.
TEST(ThreadHeap, AThreadsAllocationsStartOnALargePageOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        bool prepared = false;
        bool onLargePage = false;
        bool again = true;
        std::thread([&] {
          prepared = useLargePagesForThreadHeap(std::size_t{4} << 20);
          // Past the heap's first 2 MiB (where its header and first blocks lie), in a large page's first bytes.
          const auto at = reinterpret_cast<std::uintptr_t>(std::malloc(100000));
          const std::uintptr_t inHeap = at & ((std::uintptr_t{64} << 20) - 1);
          onLargePage = inHeap >= kLargePage && inHeap % kLargePage < 4096;
          again = useLargePagesForThreadHeap(std::size_t{4} << 20);
        }).join();
        const bool expected = kOwnAllocator ? prepared && onLargePage && !again : !prepared && !again;
        std::_Exit(expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The main thread's heap (the program break's) is never taken for a thread heap, and nothing is asked for
// nothing.
TEST(ThreadHeap, TheMainHeapAndAnEmptyRequestAreLeftAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        const bool onMain = useLargePagesForThreadHeap(std::size_t{4} << 20);
        bool forNothing = true;
        std::thread([&] { forNothing = useLargePagesForThreadHeap(0); }).join();
        std::_Exit(!onMain && !forNothing ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
