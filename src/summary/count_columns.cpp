/*
 * Builds the wording with which error messages point to a count and quote its cells.
 */
#include "summary/count_columns.h"

#include "base/located_error.h"

std::string cell_as_written(const CellValue& cell) {
  return is_missing(cell) ? std::string() : display_text(cell);
}

std::string count_place(const CountColumn& count, const CellValue& module, const CellValue& src) {
  std::string place(count.name);
  // Positions start at 0 but messages number columns from 1.
  place += " (column " + std::to_string(count.column + 1) + ") of module ";
  place += quoted_value(cell_as_written(module));
  place += ", source ";
  place += quoted_value(cell_as_written(src));
  return place;
}
