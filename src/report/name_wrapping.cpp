#include "report/name_wrapping.h"

#include <algorithm>
#include <cmath>

#include "base/utf8_text.h"
#include "pdf/font_glyphs.h"

// Widths are whole millimetres; twice the width over five is the width over 2.5 mm.
std::uint32_t chars_per_line(int width_mm) {
  const int chars = width_mm * 2 / 5;
  return chars < 1 ? 1u : static_cast<std::uint32_t>(chars);
}

// A line fits when its width in points, units × size / 1000, is at most the width available;
// that width in units is rounded down so that comparing whole units decides the same. No column
// of the report has an available width within rounding of a whole unit.
LineLimits line_limits(int width_mm, double font_size, const DocumentFonts* fonts) {
  LineLimits limits;
  limits.fonts = fonts;
  limits.chars = chars_per_line(width_mm);
  const double available = width_mm * POINTS_PER_MM - 2 * CELL_PADDING_X;
  if (font_size > 0 && available > 0) {
    limits.width_units = static_cast<std::int64_t>(std::floor(available * 1000 / font_size));
  }
  return limits;
}

namespace {

// A line feed already in a name stays a character of the name, as it always has been counted,
// but the drawer breaks the line there and draws nothing for it. Measuring it as nothing keeps
// the text after it on the same measured line, which can only end a line earlier.
std::int64_t measured_width(char32_t code_point, const DocumentFonts* fonts) {
  if (code_point == U'\n') return 0;
  return fonts == nullptr ? code_point_width(code_point) : drawn_width(*fonts, code_point);
}

// The byte where the line starting at byte `start` ends: after limits.chars characters, or
// before the first character that would make the line wider than limits.width_units. A line
// always takes at least one character, so that cutting ends.
std::size_t line_end(std::string_view text, std::size_t start, const LineLimits& limits) {
  std::size_t pos = start;
  std::uint32_t chars = 0;
  std::int64_t width = 0;
  while (pos < text.size() && chars < limits.chars) {
    std::size_t next = pos;
    const std::int64_t char_width = measured_width(next_code_point(text, &next), limits.fonts);
    if (chars > 0 && width + char_width > limits.width_units) break;
    width += char_width;
    ++chars;
    pos = next;
  }
  return pos;
}

LineLimits column_limits(const ReportLayout& layout, std::size_t column,
                         const DocumentFonts* fonts) {
  return line_limits(layout.column_widths_mm[column], layout.table_font_size, fonts);
}

}  // namespace

std::uint32_t cell_line_count(const CellValue& cell, const LineLimits& limits) {
  if (cell.kind != CellKind::text) return 1;
  const std::string_view text = cell_text(cell);
  std::uint32_t lines = 0;
  for (std::size_t start = 0; start < text.size(); start = line_end(text, start, limits)) ++lines;
  return lines;
}

std::string wrap_text(std::string_view text, const LineLimits& limits) {
  std::string wrapped;
  wrapped.reserve(text.size() + text.size() / limits.chars);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = line_end(text, start, limits);
    if (start != 0) wrapped += '\n';
    wrapped.append(text.substr(start, end - start));
    start = end;
  }
  return wrapped;
}

std::uint32_t row_line_count(const ReportLayout& layout, std::span<const CellValue> row,
                             const DocumentFonts* fonts) {
  std::uint32_t tallest = 0;
  for (std::size_t column = 0; column < layout.name_columns && column < row.size(); ++column) {
    tallest = std::max(tallest, cell_line_count(row[column], column_limits(layout, column, fonts)));
  }
  return layout.row_at_least_one_line ? std::max<std::uint32_t>(tallest, 1) : tallest;
}

// Only text of more than one line is changed.
void wrap_row(const ReportLayout& layout, std::span<const CellValue> row, TextStore* store,
              std::vector<CellValue>* wrapped, const DocumentFonts* fonts) {
  wrapped->assign(row.begin(), row.end());
  for (std::size_t column = 0; column < layout.name_columns && column < row.size(); ++column) {
    const LineLimits limits = column_limits(layout, column, fonts);
    if (cell_line_count(row[column], limits) <= 1) continue;
    (*wrapped)[column] = stored_text_cell(store, wrap_text(cell_text(row[column]), limits));
  }
}
