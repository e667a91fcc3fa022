#include "os/memory_advice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The kernel's flags of the mapping that holds `address`, from /proc/self/smaps ("hg" marks
// advice for huge pages); empty when no mapping holds it.
std::string mapping_flags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

bool huge_pages_on_advice() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return modes.find("[madvise]") != std::string::npos ||
         modes.find("[always]") != std::string::npos;
}

// The small blocks allocated after the heap has grown come from memory advised for huge pages,
// not from a mapping of their own.
TEST(MemoryAdvice, SmallBlocksAfterTheHeapHasGrownLieOnHugePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
#if !defined(__GLIBC__)
  GTEST_SKIP() << "grows glibc's heap only";
#endif
  if (!huge_pages_on_advice()) GTEST_SKIP() << "no transparent huge pages here";
  grow_heap_on_huge_pages(std::size_t{128} << 20);
  // Blocks larger than any gtest may have freed, so that they come from the heap's top, and
  // past the first huge page boundary of the grown part, where the advice begins.
  std::vector<void*> blocks;
  for (int i = 0; i < 64; ++i) blocks.push_back(std::malloc(100 * 1024));
  ASSERT_NE(blocks.back(), nullptr);
  const std::string flags = mapping_flags(blocks.back());
  for (void* block : blocks) std::free(block);
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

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
