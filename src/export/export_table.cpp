/*
 * Turns the table's compact slots back into typed cells, the column's kind telling which union
 * member to read. Whole rows go through single cells to the slot decoder, while row counts and
 * lines come from `record_lines`, which is filled even when slots are not kept.
 */
#include "export/export_table.h"

#include <cmath>

std::size_t row_count(const ExportTable& table) { return table.record_lines.size(); }

CellValue table_cell(const ExportTable& table, std::size_t row, std::size_t column) {
  // With 3 columns, row 2, column 1 is slot 2 * 3 + 1 = 7.
  return slot_cell(table, column, table.slots[row * table.column_count + column]);
}

CellValue slot_cell(const ExportTable& table, std::size_t column, const CellSlot& slot) {
  switch (table.column_kinds[column]) {
    case ColumnKind::integer:
      return integer_cell(slot.integer);
    case ColumnKind::real:
      return std::isnan(slot.real) ? missing_cell() : real_cell(slot.real);
    case ColumnKind::text:
      if (slot.text.size == MISSING_TEXT_SIZE) return missing_cell();
      return text_cell(std::string_view(table.text).substr(slot.text.offset, slot.text.size));
  }
  return missing_cell();
}

void read_row(const ExportTable& table, std::size_t row, ExportRow* out) {
  out->clear();
  for (std::size_t column = 0; column < table.column_count; ++column) {
    out->push_back(table_cell(table, row, column));
  }
}

std::size_t row_line(const ExportTable& table, std::size_t row) { return table.record_lines[row]; }
