// The heap as the host prepares it for a request, checked in processes of their own (it changes the heap).
#include "host/host_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// Whether, after the preparation, a block no free list can hold is carved where a large page begins (its
// chunk's header in the page's first bytes). Where the heap's top was already within reach of a boundary the
// preparation takes nothing, and the block lies just below that boundary.
bool runStartsOnALargePage() {
  ferro::host::TuneHeapForAnswers();
  void* const before = ::sbrk(0);
  ferro::host::PrepareHeapForRequest(1000);
  if (::sbrk(0) == before) return true;  // an allocator that does not grow the heap (as under the sanitizers)
  const auto at = reinterpret_cast<std::uintptr_t>(std::malloc(256 * 1024));
  const std::uintptr_t offset = at % kLargePage;
  return offset == 2 * sizeof(std::size_t) || offset > kLargePage - 64 * 1024;
}

TEST(HostHeap, TheRunsAllocationsStartOnALargePageBoundary) {
  // Three processes, so that three places where the system starts the heap are tried. Each starts afresh (not a
  // fork of this one), so the heap does not depend on what the tests that ran before allocated.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int k = 0; k < 3; ++k) {
    EXPECT_EXIT(std::_Exit(runStartsOnALargePage() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
