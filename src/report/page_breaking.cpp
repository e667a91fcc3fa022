#include "report/page_breaking.h"

bool next_page(const std::vector<std::uint32_t>& line_counts, std::size_t* next_row,
               PageRows* page) {
  const std::size_t row_total = line_counts.size();
  if (*next_row >= row_total) return false;
  page->first = *next_row;
  page->lines = 0;
  std::size_t row = *next_row;
  while (row < row_total) {
    const std::uint32_t lines = line_counts[row];
    // The row that would push a started page past the limit begins the next page.
    if (row > page->first && page->lines + lines > MAX_PAGE_LINES) break;
    page->lines += lines;
    ++row;
    if (page->lines >= MAX_PAGE_LINES) break;
  }
  page->last = row - 1;
  *next_row = row;
  return true;
}
