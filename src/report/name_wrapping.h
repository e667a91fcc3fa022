// Breaking long names into lines that fit the report's fixed column widths, and the number of
// lines each row then needs. The table drawer neither wraps nor shrinks text, so names are cut
// beforehand: a line ends after a fixed number of characters, estimated at 2.5 mm each, or
// earlier where the next character would make it wider than its cell less the cell's paddings.
// A full-width character is wider than the estimate (about 3.5 mm at 10 pt), and so are some
// proportional capitals; without the width rule such lines would print over the next column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "pdf/document_fonts.h"
#include "report/report_layout.h"

// How the lines of a name are cut in one column.
struct LineLimits {
  std::uint32_t chars = 1;     // the most characters on a line
  std::int64_t width_units = 0;  // the widest a line may be, in thousandths of the font size
  const DocumentFonts* fonts = nullptr;  // whose widths measure the line; the named font's when null
};

// Characters per line of a column `width_mm` wide: the width over 2.5 mm, fraction dropped,
// and at least 1.
std::uint32_t chars_per_line(int width_mm);

// The limits of a column `width_mm` wide whose text is `font_size` points: chars_per_line()
// characters, and the column's width less its two paddings.
// Characters are measured in `fonts` (the named font where null).
LineLimits line_limits(int width_mm, double font_size, const DocumentFonts* fonts = nullptr);

// Lines a cell needs within the limits: for text, the number of lines it is cut into (0 for
// empty text); 1 for any other kind of cell.
std::uint32_t cell_line_count(const CellValue& cell, const LineLimits& limits);

// `text` with a line feed at each place where cell_line_count() cuts it. Line feeds already in
// the text count as characters of no width.
std::string wrap_text(std::string_view text, const LineLimits& limits);

// The lines a row of the layout's table needs: the most that any of its name cells needs, and
// at least one where the layout says so.
std::uint32_t row_line_count(const ReportLayout& layout, std::span<const CellValue> row,
                             const DocumentFonts* fonts = nullptr);

// The row as printed: each name cell that needs more than one line wrapped (its text kept in
// `store`), every other cell as it is.
void wrap_row(const ReportLayout& layout, std::span<const CellValue> row, TextStore* store,
              std::vector<CellValue>* wrapped, const DocumentFonts* fonts = nullptr);
