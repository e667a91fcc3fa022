// Cutting a table's rows into pages by their line counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most lines of data rows on one page; the header row is not counted.
inline constexpr std::uint32_t MAX_PAGE_LINES = 25;

// A run of consecutive rows (0-based, `last` included) and their total line count.
struct PageRows {
  std::size_t first = 0;
  std::size_t last = 0;
  std::uint32_t lines = 0;
};

// Cuts the next page from the rows starting at *next_row, advancing *next_row past it;
// line_counts[k] is row k's number of lines. Returns false when no rows are left. A page takes
// rows while they fit in MAX_PAGE_LINES lines, ends as soon as it reaches MAX_PAGE_LINES, and a
// row taller than MAX_PAGE_LINES stands alone.
bool next_page(const std::vector<std::uint32_t>& line_counts, std::size_t* next_row,
               PageRows* page);
