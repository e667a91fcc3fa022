// Breaking long names into lines that fit the report's fixed column widths, and the number of
// lines each row then needs. The table drawer neither wraps nor shrinks text, so names are
// cut beforehand at a flat estimate of 2.5 mm per character, whatever the character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/cell_value.h"
#include "summary/column_widths.h"

// Characters per line of a column `width_mm` wide: the width over 2.5 mm, fraction dropped,
// and at least 1.
std::uint32_t chars_per_line(int width_mm);

// Number of code points in UTF-8 text.
std::size_t code_point_count(std::string_view text);

// Lines a cell needs in a column `width_mm` wide: for text, its code points over the
// characters per line, rounded up (0 for empty text); 1 for any other kind of cell.
std::uint32_t getlinecount(const CellValue& cell, int width_mm);

// `text` with a line feed after every line's worth of code points, `line_count` - 1 of them
// at most. Line feeds already in the text count as ordinary characters.
std::string getdisplaycontent(std::string_view text, int width_mm, std::uint32_t line_count);

struct ModuleRowCells {
  std::uint32_t line_count = 0;
  CellValue module;
};
struct SourceRowCells {
  std::uint32_t line_count = 0;
  CellValue module;
  CellValue src;
};
struct ExclusionRowCells {
  std::uint32_t line_count = 0;
  CellValue module;
  CellValue src;
  CellValue func;
};

// The module cell of a module-table row, wrapped when it needs more than one line, and its
// line count (0 for empty text: there is no floor at one line).
ModuleRowCells getmodrepolinecount(TextStore* store, const CellValue& module);

// The module and source cells of a source-table row, each wrapped on its own, and the row's
// line count: the larger of the two when either needs more than one line, otherwise 1.
SourceRowCells getsrcrepolinecount(TextStore* store, const CellValue& module, const CellValue& src);

// The module, source and function cells of an exclusion row, each wrapped on its own, and the
// row's line count: the largest of the three when any needs more than one line, otherwise 1.
ExclusionRowCells getexclinecount(TextStore* store, const CellValue& module, const CellValue& src,
                                  const CellValue& func);
