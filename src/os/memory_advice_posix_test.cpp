#include "os/memory_advice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// Only the whole pages inside the range are given back, and read as zeros; the bytes around
// them, on pages the range only partly covers, keep what was written.
TEST(MemoryAdvice, PagesGivenBackReadAsZerosAndTheRestIsKept) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<char> buffer(8 * page, 'a');
  // From the middle of page 1 to the middle of page 6: pages 2 to 5 go.
  const std::size_t first = page + page / 2;
  const std::size_t end = 6 * page + page / 2;
  const auto base = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::size_t aligned_first = ((base + first + page - 1) & ~(page - 1)) - base;
  const std::size_t aligned_end = ((base + end) & ~(page - 1)) - base;
  give_back_pages(buffer.data() + first, end - first);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const bool given_back = aligned_first <= i && i < aligned_end;
    ASSERT_EQ(buffer[i], given_back ? '\0' : 'a') << "byte " << i;
  }
  EXPECT_GE(aligned_end - aligned_first, 4 * page);
}

}  // namespace
