// Table rows of one width with their cells one after another: the summary of an export where
// every function has a source of its own has a million rows, which are then one block of
// memory rather than a million.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "export/cell_value.h"

struct CellRows {
  std::size_t width = 0;         // cells per row; set by the first row appended
  std::vector<CellValue> cells;  // row k is cells[k * width] up to cells[(k + 1) * width]
};

// The number of rows.
inline std::size_t row_count(const CellRows& rows) {
  return rows.width == 0 ? 0 : rows.cells.size() / rows.width;
}

// The cells of row `row`, which must exist.
inline std::span<const CellValue> row_cells(const CellRows& rows, std::size_t row) {
  return {rows.cells.data() + row * rows.width, rows.width};
}

// Appends a row; every row of a table has as many cells as its first.
inline void append_row(CellRows* rows, std::initializer_list<CellValue> cells) {
  if (rows->cells.empty()) rows->width = cells.size();
  rows->cells.insert(rows->cells.end(), cells);
}

// Appends a row given as a span of cells, such as another table's row_cells().
inline void append_row(CellRows* rows, std::span<const CellValue> cells) {
  if (rows->cells.empty()) rows->width = cells.size();
  rows->cells.insert(rows->cells.end(), cells.begin(), cells.end());
}
