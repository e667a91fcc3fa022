// The walk over the export rows: every row carrying the "X" mark is copied into the exclusion
// list, and every row is merged into the record of its module and source, or, without a
// module, becomes a record of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_table.h"
#include "summary/summary_types.h"

struct RowWalk {
  ModuleTable named_modules;    // rows with a module, by module and source
  ModuleTable unnamed_modules;  // rows without a module, each under "-_0", "-_1", ...
  std::int64_t unnamed_module_count = 0;  // the number in the next made-up key
  // In file order: module, source and function, then the four counts as read.
  CellRows exclusion_rows;
  // The first count that is a real with a fraction, which every sum and coverage takes without
  // it (2.9 as 2): the note that says so, placed in the export; empty while there is none.
  std::string first_fraction;
};

// True when any of the four count cells of the row is the "X" mark.
bool row_has_x_mark(const ExportRow& row);

// Appends the row's exclusion row: module, source and function (NO_MODULE_MARK for a missing or
// empty module), then the four counts as read, its texts copied into `store`.
void add_exclusion_row(CellRows* exclusion_rows, TextStore* store, const ExportRow& row);

// The exclusion check and the merge for one row, as tab repair left it. The row's module cell
// may be overwritten with its made-up key, kept in `store`. Whatever the walk keeps of the row
// is copied into `store`: the row's text may then go. `export_name` and `line` place
// error messages, and the walk's note of the first count with a fraction. Returns false with a
// message when a row is too short or a merge has no defined result.
bool walk_row(RowWalk* walk, TextStore* store, ExportRow* row, std::string_view export_name,
              std::size_t line, std::string* err);
