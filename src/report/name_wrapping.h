// Breaking long names into lines that fit the report's fixed column widths, and the number of
// lines each row then needs. The table drawer neither wraps nor shrinks text, so names are
// cut beforehand at a flat estimate of 2.5 mm per character, whatever the character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "report/report_layout.h"

// Characters per line of a column `width_mm` wide: the width over 2.5 mm, fraction dropped,
// and at least 1.
std::uint32_t chars_per_line(int width_mm);

// Number of code points in UTF-8 text.
std::size_t code_point_count(std::string_view text);

// Lines a cell needs in a column `width_mm` wide: for text, its code points over the
// characters per line, rounded up (0 for empty text); 1 for any other kind of cell.
std::uint32_t cell_line_count(const CellValue& cell, int width_mm);

// `text` with a line feed after every line's worth of code points, `line_count` - 1 of them
// at most. Line feeds already in the text count as ordinary characters.
std::string wrap_text(std::string_view text, int width_mm, std::uint32_t line_count);

// The lines a row of the layout's table needs: the most that any of its name cells needs, and
// at least one where the layout says so.
std::uint32_t row_line_count(const ReportLayout& layout, const std::vector<CellValue>& row);

// The row as printed: each name cell that needs more than one line wrapped (its text kept in
// `store`), every other cell as it is.
void wrap_row(const ReportLayout& layout, const std::vector<CellValue>& row, TextStore* store,
              std::vector<CellValue>* wrapped);
