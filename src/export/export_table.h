// The export read into typed rows.
//
// Cells are stored compactly, eight bytes each, one row after another; every column has one
// kind for all its rows (the typing rules decide it over the whole column). Text cells view the
// table's own UTF-8 buffer. read_row() hands a row out as the list of CellValues the summary
// works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/cell_value.h"

// Column positions in the export.
inline constexpr std::size_t FUNC_COLUMN = 0;
inline constexpr std::size_t SRC_COLUMN = 1;
inline constexpr std::size_t MODULE_COLUMN = 2;
inline constexpr std::size_t EFFECTIVE_TP_COLUMN = 3;
inline constexpr std::size_t PASSED_TP_COLUMN = 4;
inline constexpr std::size_t STATEMENT_COV_COLUMN = 5;
inline constexpr std::size_t BRANCH_COLUMN = 6;
inline constexpr std::size_t PASSED_BRANCH_COLUMN = 7;
inline constexpr std::size_t BRANCH_COV_COLUMN = 8;

// One data row: as many cells as the header has fields, or after tab repair as many as the
// line has pieces.
using ExportRow = std::vector<CellValue>;

enum class ColumnKind : std::uint8_t { integer, real, text };

// A text cell as a span of the table's text buffer. MISSING_TEXT_SIZE marks a missing cell of
// a text column; a missing cell of a real column is a NaN, which a real cell never holds.
struct TextSpan {
  std::uint32_t offset;
  std::uint32_t size;
};
inline constexpr std::uint32_t MISSING_TEXT_SIZE = 0xFFFFFFFFu;

union CellSlot {
  std::int64_t integer;
  double real;
  TextSpan text;
};

struct ExportTable {
  std::string export_name;  // the export's name as messages give it
  std::string text;         // UTF-8 that text cells view; not changed once the table is read
  std::size_t column_count = 0;
  std::vector<ColumnKind> column_kinds;  // one per column
  std::vector<CellSlot> slots;           // row after row, column_count slots each
  std::vector<std::uint32_t> record_lines;  // line of the export on which each row begins
  // False for a table read by read_export_table_lean(): `slots` is then empty and the rows are
  // read again from the first record_text_size bytes of `text`, in order, by read_next_row().
  bool slots_kept = true;
  std::size_t record_text_size = 0;  // bytes of `text` the records were read from
};

// Number of data rows.
std::size_t row_count(const ExportTable& table);
// The typed cell that `slot` holds in `column`.
CellValue slot_cell(const ExportTable& table, std::size_t column, const CellSlot& slot);
// The typed cell at (row, column).
CellValue table_cell(const ExportTable& table, std::size_t row, std::size_t column);
// Replaces *out with the cells of `row`.
void read_row(const ExportTable& table, std::size_t row, ExportRow* out);
// The line of the export on which `row`'s record begins (from 1).
std::size_t row_line(const ExportTable& table, std::size_t row);
