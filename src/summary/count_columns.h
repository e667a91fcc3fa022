// The four counts that the summary sums, where each is read in the export and kept in a
// record, and how messages name them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "export/cell_value.h"
#include "export/export_table.h"
#include "summary/summary_types.h"

struct CountColumn {
  std::size_t column;              // position in the export row
  CellValue SourceRecord::*field;  // where a record keeps it
  std::string_view name;           // as messages name it
};

inline constexpr CountColumn COUNT_COLUMNS[] = {
    {EFFECTIVE_TP_COLUMN, &SourceRecord::effective_tp, "effective test points"},
    {PASSED_TP_COLUMN, &SourceRecord::passed_tp, "passed test points"},
    {BRANCH_COLUMN, &SourceRecord::branch_routes, "branch routes"},
    {PASSED_BRANCH_COLUMN, &SourceRecord::passed_branch_routes, "passed branch routes"},
};

// Positions 0 to 7 of every row are read: function, source, module and the counts.
inline constexpr std::size_t ROW_CELLS_NEEDED = PASSED_BRANCH_COLUMN + 1;

// The cell as the export spelt it, for messages: a missing cell was an empty field.
std::string cell_as_written(const CellValue& cell);

// `<name> (column <n>) of module "<module>", source "<source>"`, for messages.
std::string count_place(const CountColumn& count, const CellValue& module, const CellValue& src);
