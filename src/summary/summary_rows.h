// The summary rows of the report: one per module or one per source file, with statement (C0)
// and branch (C1) coverage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "summary/row_walk.h"
#include "summary/summary_types.h"

// Which of the row walk's two module tables rows are made from.
enum class ModuleTableKind : std::uint8_t { named, unnamed };

// Gives *rows room for the module rows of both module tables, so that their cells, one block,
// are allocated once: grown by doubling, a million rows (every row without a module is a module
// of its own) would take fresh memory twice their size on the way.
void reserve_module_rows(const ModuleTable& named, const ModuleTable& unnamed, CellRows* rows);

// Appends a row of seven cells per module of `table` to *rows. Returns false with a message
// naming the module, source, column and value when a total has no defined result.
bool add_module_rows(const ModuleTable& table, ModuleTableKind table_kind, CellRows* rows,
                     std::string* err);

// Checks that the statement and branch coverage of every source record of `table` is defined, as
// its source row needs. Returns false with a message naming the module, source, column and
// value when one has no defined result.
bool check_source_coverages(const ModuleTable& table, ModuleTableKind table_kind,
                            std::string* err);

// The source rows, a row of eight cells per source record (the named modules' first, then the
// records without module), are made from the records as they are read rather than kept: an
// export where every function has a source of its own has a million of them, which would be
// more memory than the records themselves. The cursor is where the next row comes from.
struct SourceRowCursor {
  ModuleTableKind table_kind = ModuleTableKind::named;
  std::size_t module = 0;  // position in the table's modules
  std::size_t source = 0;  // position in the module's sources
};

// The number of source rows.
std::size_t source_row_count(const RowWalk& walk);

// Appends the source row at *cursor to *rows and moves the cursor to the next; false when no
// row is left. The records' coverages must have been checked by check_source_coverages().
bool append_source_row(const RowWalk& walk, SourceRowCursor* cursor, CellRows* rows);
