// Helpers for the summary tests: cells written compactly, and rows compared by the kind of
// each cell and the text it prints, so that the integer 7, the real 7.0 and the text 7 differ.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "export/export_table.h"
#include "summary/cell_rows.h"

inline CellValue T(std::string_view text) { return text_cell(text); }
inline CellValue I(std::int64_t value) { return integer_cell(value); }
inline CellValue R(double value) { return real_cell(value); }
inline CellValue M() { return missing_cell(); }

// "int 7", "real 7.0", "text 7" or "missing nan".
inline std::string kind_and_text(const CellValue& cell) {
  const char* kind = "missing ";
  if (cell.kind == CellKind::integer) kind = "int ";
  if (cell.kind == CellKind::real) kind = "real ";
  if (cell.kind == CellKind::text) kind = "text ";
  return kind + display_text(cell);
}

inline std::vector<std::string> kinds_and_texts(const std::vector<CellValue>& cells) {
  std::vector<std::string> shown;
  for (const CellValue& cell : cells) shown.push_back(kind_and_text(cell));
  return shown;
}

// Each row of a table as kinds_and_texts() shows it.
inline std::vector<std::vector<std::string>> shown_rows(const CellRows& rows) {
  std::vector<std::vector<std::string>> shown;
  for (std::size_t row = 0; row < row_count(rows); ++row) {
    const std::span<const CellValue> cells = row_cells(rows, row);
    shown.push_back(kinds_and_texts(std::vector<CellValue>(cells.begin(), cells.end())));
  }
  return shown;
}

// An export row: function, source, module, effective TP, passed TP, statement coverage (not
// read), branch routes, passed branch routes, branch coverage (not read).
inline ExportRow export_row(CellValue func, CellValue src, CellValue module, CellValue valid,
                            CellValue passed, CellValue branch, CellValue passed_branch) {
  return {func, src, module, valid, passed, missing_cell(), branch, passed_branch,
          missing_cell()};
}
