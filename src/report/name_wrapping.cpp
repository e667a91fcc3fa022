#include "report/name_wrapping.h"

#include <algorithm>

// Widths are whole millimetres; twice the width over five is the width over 2.5 mm.
std::uint32_t chars_per_line(int width_mm) {
  const int chars = width_mm * 2 / 5;
  return chars < 1 ? 1u : static_cast<std::uint32_t>(chars);
}

static bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Text is valid UTF-8 once decoded, so every byte that does not continue
// a sequence starts one code point.
std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!is_continuation_byte(c)) ++count;
  }
  return count;
}

std::uint32_t cell_line_count(const CellValue& cell, int width_mm) {
  if (cell.kind != CellKind::text) return 1;
  const std::size_t chars = chars_per_line(width_mm);
  const std::size_t length = code_point_count(cell_text(cell));
  return static_cast<std::uint32_t>(length / chars + (length % chars != 0 ? 1 : 0));
}

// The i-th line feed goes after the (c * i)-th code point of the input. Positions at or past
// the end of the text are never reached with a line count that cell_line_count() gave, since
// such a count always leaves characters on the last line.
std::string wrap_text(std::string_view text, int width_mm, std::uint32_t line_count) {
  const std::size_t chars = chars_per_line(width_mm);
  const std::size_t breaks = line_count > 0 ? line_count - 1 : 0;
  std::string wrapped;
  wrapped.reserve(text.size() + breaks);
  std::size_t code_points = 0;
  std::size_t inserted = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_continuation_byte(text[i])) {
      if (code_points > 0 && code_points % chars == 0 && inserted < breaks) {
        wrapped += '\n';
        ++inserted;
      }
      ++code_points;
    }
    wrapped += text[i];
  }
  return wrapped;
}

std::uint32_t row_line_count(const ReportLayout& layout, const std::vector<CellValue>& row) {
  std::uint32_t tallest = 0;
  for (std::size_t column = 0; column < layout.name_columns && column < row.size(); ++column) {
    tallest = std::max(tallest, cell_line_count(row[column], layout.column_widths_mm[column]));
  }
  return layout.row_at_least_one_line ? std::max<std::uint32_t>(tallest, 1) : tallest;
}

// Only text of more than one line is changed.
void wrap_row(const ReportLayout& layout, const std::vector<CellValue>& row, TextStore* store,
              std::vector<CellValue>* wrapped) {
  wrapped->assign(row.begin(), row.end());
  for (std::size_t column = 0; column < layout.name_columns && column < row.size(); ++column) {
    const int width_mm = layout.column_widths_mm[column];
    const std::uint32_t lines = cell_line_count(row[column], width_mm);
    if (lines <= 1) continue;
    (*wrapped)[column] =
        stored_text_cell(store, wrap_text(cell_text(row[column]), width_mm, lines));
  }
}
