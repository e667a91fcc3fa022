#include "summary/cell_wrap.h"

#include <algorithm>

// Widths are whole millimetres; twice the width over five is the width over 2.5 mm.
std::uint32_t chars_per_line(int width_mm) {
  const int chars = width_mm * 2 / 5;
  return chars < 1 ? 1u : static_cast<std::uint32_t>(chars);
}

static bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Text is valid UTF-8 by the time it reaches the summary, so every byte that does not continue
// a sequence starts one code point.
std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!is_continuation_byte(c)) ++count;
  }
  return count;
}

std::uint32_t getlinecount(const CellValue& cell, int width_mm) {
  if (cell.kind != CellKind::text) return 1;
  const std::size_t chars = chars_per_line(width_mm);
  const std::size_t length = code_point_count(cell_text(cell));
  return static_cast<std::uint32_t>(length / chars + (length % chars != 0 ? 1 : 0));
}

// The i-th line feed goes after the (c * i)-th code point of the input. Positions at or past
// the end of the text are never reached with a line count that getlinecount gave, since such a
// count always leaves characters on the last line.
std::string getdisplaycontent(std::string_view text, int width_mm, std::uint32_t line_count) {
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

// The cell as displayed in a column and the lines it needs; only text of more than one line
// is changed.
static CellValue wrapped_cell(TextStore* store, const CellValue& cell, int width_mm,
                              std::uint32_t* line_count) {
  *line_count = getlinecount(cell, width_mm);
  if (*line_count <= 1) return cell;
  return stored_text_cell(store, getdisplaycontent(cell_text(cell), width_mm, *line_count));
}

// A row is as high as its tallest cell, but never lower than one line.
static std::uint32_t row_line_count(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0) {
  const std::uint32_t tallest = std::max({a, b, c});
  return tallest > 1 ? tallest : 1;
}

ModuleRowCells getmodrepolinecount(TextStore* store, const CellValue& module) {
  ModuleRowCells cells;
  cells.module = wrapped_cell(store, module, M_MODULE_COL_WIDTH, &cells.line_count);
  return cells;
}

SourceRowCells getsrcrepolinecount(TextStore* store, const CellValue& module,
                                   const CellValue& src) {
  std::uint32_t module_lines = 0;
  std::uint32_t src_lines = 0;
  SourceRowCells cells;
  cells.module = wrapped_cell(store, module, S_MODULE_COL_WIDTH, &module_lines);
  cells.src = wrapped_cell(store, src, S_SRC_COL_WIDTH, &src_lines);
  cells.line_count = row_line_count(module_lines, src_lines);
  return cells;
}

ExclusionRowCells getexclinecount(TextStore* store, const CellValue& module, const CellValue& src,
                                  const CellValue& func) {
  std::uint32_t module_lines = 0;
  std::uint32_t src_lines = 0;
  std::uint32_t func_lines = 0;
  ExclusionRowCells cells;
  cells.module = wrapped_cell(store, module, E_MODULE_COL_WIDTH, &module_lines);
  cells.src = wrapped_cell(store, src, E_SRC_COL_WIDTH, &src_lines);
  cells.func = wrapped_cell(store, func, E_FUNC_COL_WIDTH, &func_lines);
  cells.line_count = row_line_count(module_lines, src_lines, func_lines);
  return cells;
}
