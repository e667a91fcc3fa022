// The summary rows of the report: one per module or one per source file, with statement (C0)
// and branch (C1) coverage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "summary/row_walk.h"
#include "summary/summary_types.h"

// A total of one count over several records: the sum of the values that are not "X", absent
// while every record marks the count "X". Absence is kept apart from the sum so that a sum
// that happens to be -1 is still a sum.
struct CountTotal {
  std::int64_t sum = 0;
  bool present = false;
};

// The four totals in the order of COUNT_COLUMNS: effective and passed test points, branch
// routes and passed branch routes.
using CountTotals = std::array<CountTotal, 4>;

// The whole project's totals, over every record of both module tables, and the six cells a
// module row of those totals shows: the four counts, C0 and C1 (see add_module_rows()).
struct ProjectTotals {
  CountTotals counts{};
  std::array<CellValue, 6> shown{};
  // Why the totals have no defined value, naming the module, source, column and value: a count
  // that is neither a whole number nor "X", or a total beyond the 64-bit range. Empty when
  // they have one. A module report fails on such a count, and so does a source report that
  // takes a coverage from it; where no figure is taken from it, it shows as it stands and only
  // the totals are undefined.
  std::string undefined;
  // Where a count is a real with a fraction, which the totals and coverages take without it,
  // the note that says so of the first one, placed in the export; empty where none is.
  std::string fraction_dropped;
};

// The totals of every record of both tables of `walk`.
ProjectTotals add_up_project(const RowWalk& walk);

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
