// Where each module's rows begin in the report's tables, for the outline that leads a reader to
// them: in a report of a thousand pages the outline is how a module is found.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "summary/row_walk.h"
#include "summary/summary_types.h"

// A module of a table: its title in the outline and the row (from 0) its first row is.
struct ModuleStart {
  std::string title;
  std::size_t first_row = 0;
};

// The modules of the summary table of `kind`, in row order: each named module, then the rows
// without module as one module titled NO_MODULE_MARK. None for a report without summary.
std::vector<ModuleStart> summary_module_starts(ReportKind kind, const RowWalk& walk);

// The modules of the exclusion table in order of their first row; the rows without module
// (shown as NO_MODULE_MARK) are one module.
std::vector<ModuleStart> exclusion_module_starts(const CellRows& rows);
