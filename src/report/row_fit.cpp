#include "report/row_fit.h"

#include <algorithm>

#include "base/located_error.h"
#include "base/utf8_text.h"
#include "pdf/font_glyphs.h"
#include "report/name_wrapping.h"

namespace {

// How messages name the name columns, which stand first and in this order in every layout.
constexpr std::string_view NAME_COLUMN_NAMES[] = {"module", "source", "function"};

// The characters of a long name a message shows: enough to find it in the export, and few
// enough that the message stays a line however long the name is.
constexpr std::size_t NAME_CHARACTERS_SHOWN = 40;

}  // namespace

std::optional<std::size_t> row_beyond_page(const std::vector<std::uint32_t>& line_counts) {
  // max_element returns the first of equal maxima: counts 56, 1, 70, 70 give row 2. An empty list
  // gives end(), tested before it is dereferenced.
  const auto tallest = std::max_element(line_counts.begin(), line_counts.end());
  if (tallest == line_counts.end() || *tallest <= MAX_ROW_LINES) return std::nullopt;
  return static_cast<std::size_t>(tallest - line_counts.begin());
}

std::string row_beyond_page_error(const ReportLayout& layout, std::span<const CellValue> row,
                                  std::uint32_t lines, std::string_view export_name,
                                  const DocumentFonts* fonts) {
  // The row is as tall as its tallest name: that name is the one to shorten.
  std::size_t tallest = 0;
  std::uint32_t most_lines = 0;
  const std::size_t names =
      std::min({layout.name_columns, row.size(), std::size(NAME_COLUMN_NAMES)});
  for (std::size_t column = 0; column < names; ++column) {
    const std::uint32_t column_lines = cell_line_count(
        row[column], line_limits(layout.column_widths_mm[column], layout.table_font_size, fonts));
    if (column_lines > most_lines) {
      most_lines = column_lines;
      tallest = column;
    }
  }
  const std::string name = display_text(row[tallest]);
  std::size_t characters = 0;
  std::size_t shown_end = 0;
  for (std::size_t pos = 0; pos < name.size(); ++characters) {
    next_code_point(name, &pos);
    if (characters < NAME_CHARACTERS_SHOWN) shown_end = pos;
  }
  const std::size_t shown = std::min(characters, NAME_CHARACTERS_SHOWN);
  return located_error(export_name, 0,
                       "a " + std::string(NAME_COLUMN_NAMES[tallest]) + " name of " +
                           std::to_string(characters) +
                           " characters is too long for a report page: it wraps into " +
                           std::to_string(lines) + " lines, and a row of more than " +
                           std::to_string(MAX_ROW_LINES) +
                           " lines would print its figures below the page; its first " +
                           std::to_string(shown) + " characters",
                       name.substr(0, shown_end));
}
