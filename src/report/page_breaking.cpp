#include "report/page_breaking.h"

bool next_page(const LineCountMap& line_counts, std::size_t* next_row, PageRows* page) {
  const std::size_t row_total = line_counts.counts.size();
  if (*next_row >= row_total) return false;
  page->first = *next_row;
  page->lines = 0;
  std::size_t row = *next_row;
  while (row < row_total) {
    const std::uint32_t lines = line_counts.counts[row];
    // The row that would push a started page past the limit begins the next page.
    if (row > page->first && page->lines + lines > MAX_LOW) break;
    page->lines += lines;
    ++row;
    if (page->lines >= MAX_LOW) break;
  }
  page->last = row - 1;
  *next_row = row;
  return true;
}
