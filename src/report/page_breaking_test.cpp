/*
 * Cuts lists of line counts into pages and compares each whole result as one string. cut() calls
 * next_page() until it returns false, so a case checks the rows, the line totals and the end of
 * the cutting together, while ones() and join() build the longer lists.
 */
#include "report/page_breaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each page written as "first-last:lines" (rows from 1), pages joined by blanks.
std::string cut(const std::vector<std::uint32_t>& counts) {
  std::string pages;
  std::size_t next_row = 0;
  PageRows page;
  // Ends for any input, because a successful call takes at least one row, even one of 30 lines.
  while (next_page(counts, &next_row, &page)) {
    if (!pages.empty()) pages += ' ';
    pages += std::to_string(page.first + 1) + "-" + std::to_string(page.last + 1) + ":" +
             std::to_string(page.lines);
  }
  return pages;
}

std::vector<std::uint32_t> ones(std::size_t n) { return std::vector<std::uint32_t>(n, 1); }

// The fold appends the tails from left to right, so 23 ones joined with {3} have the 3 as row 24.
template <typename... Tail>
std::vector<std::uint32_t> join(std::vector<std::uint32_t> head, const Tail&... tail) {
  (head.insert(head.end(), tail.begin(), tail.end()), ...);
  return head;
}

TEST(PageBreaking, CutsByLineCounts) {
  // The limit of 25 is tried from both sides: 24 + 1 fills a page exactly, 24 + 2 would make 26
  // and so starts a second page.
  const struct {
    const char* name;
    std::vector<std::uint32_t> counts;
    const char* pages;
  } cases[] = {
      {"no rows", {}, ""},
      {"one row", {1}, "1-1:1"},
      {"25 one-line rows", ones(25), "1-25:25"},
      {"26 one-line rows", ones(26), "1-25:25 26-26:1"},
      {"24 then 1", {24, 1}, "1-2:25"},
      {"24 then 2", {24, 2}, "1-1:24 2-2:2"},
      {"13 and 13", {13, 13}, "1-1:13 2-2:13"},
      {"20 and 6", {20, 6}, "1-1:20 2-2:6"},
      {"last row does not fit", join(ones(23), std::vector<std::uint32_t>{3}),
       "1-23:23 24-24:3"},
      {"first row of 30", {30, 1, 2}, "1-1:30 2-3:3"},
      {"single row of 30", {30}, "1-1:30"},
      {"exactly 25 then 30", {25, 30}, "1-1:25 2-2:30"},
      {"full page of ones then 30", join(ones(25), std::vector<std::uint32_t>{30}),
       "1-25:25 26-26:30"},
      {"20, 30, 1", {20, 30, 1}, "1-1:20 2-2:30 3-3:1"},
      {"30 as last row", {2, 30}, "1-1:2 2-2:30"},
      {"26-line row after a short one", {1, 26, 1}, "1-1:1 2-2:26 3-3:1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cut(c.counts), c.pages) << c.name;
  }
}

}  // namespace
