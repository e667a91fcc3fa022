#include "report/row_fit.h"

#include <algorithm>

#include "base/located_error.h"
#include "report/name_wrapping.h"

bool rows_fit_on_page(const ReportLayout& layout, const CellRows& rows,
                      const std::vector<std::uint32_t>& line_counts, std::string_view export_name,
                      std::string* err) {
  const auto tallest = std::max_element(line_counts.begin(), line_counts.end());
  if (tallest == line_counts.end() || *tallest <= MAX_ROW_LINES) return true;
  const std::size_t row = static_cast<std::size_t>(tallest - line_counts.begin());
  // The wrapped name can be very long; its first line is enough to find it in the export.
  std::string first_line;
  if (row < row_count(rows)) {
    TextStore store;
    std::vector<CellValue> wrapped;
    wrap_row(layout, row_cells(rows, row), &store, &wrapped);
    first_line = display_text(wrapped[0]);
    first_line.resize(std::min(first_line.size(), first_line.find('\n')));
  }
  *err = located_error(export_name, 0,
                       "a row of " + std::to_string(*tallest) +
                           " lines would print its figures below the page; a report page shows "
                           "the figures of rows of at most " +
                           std::to_string(MAX_ROW_LINES) + " lines",
                       first_line);
  return false;
}
