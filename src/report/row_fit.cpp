/*
 * Finds the tallest row of a table and, when it is too tall for a report page, builds the message
 * that names it. The check needs only line counts; the message wraps the row again to quote its
 * name as printed.
 */
#include "report/row_fit.h"

#include <algorithm>

#include "base/located_error.h"
#include "report/name_wrapping.h"

std::optional<std::size_t> row_beyond_page(const std::vector<std::uint32_t>& line_counts) {
  // max_element returns the first of equal maxima: counts 56, 1, 70, 70 give row 2. An empty list
  // gives end(), tested before it is dereferenced.
  const auto tallest = std::max_element(line_counts.begin(), line_counts.end());
  if (tallest == line_counts.end() || *tallest <= MAX_ROW_LINES) return std::nullopt;
  return static_cast<std::size_t>(tallest - line_counts.begin());
}

std::string row_beyond_page_error(const ReportLayout& layout, std::span<const CellValue> row,
                                  std::uint32_t lines, std::string_view export_name) {
  // The wrapped name can be very long; its first line is enough to find it in the export.
  TextStore store;
  std::vector<CellValue> wrapped;
  wrap_row(layout, row, &store, &wrapped);
  std::string first_line = display_text(wrapped[0]);
  // Without a line feed find returns npos, and the minimum keeps the whole text.
  first_line.resize(std::min(first_line.size(), first_line.find('\n')));
  return located_error(export_name, 0,
                       "a row of " + std::to_string(lines) +
                           " lines would print its figures below the page; a report page shows "
                           "the figures of rows of at most " +
                           std::to_string(MAX_ROW_LINES) + " lines",
                       first_line);
}
