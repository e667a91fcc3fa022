// The records and rows of the coverage summary, shared by the row walk, the summary rows and
// the report pages.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "export/cell_value.h"
#include "summary/cell_rows.h"
#include "summary/ordered_cell_map.h"

// Which summary the report shows: a row per module, a row per source file, or none (the report
// then has only its exclusion pages). Chosen on the command line.
enum class ReportKind : std::uint8_t { module, source, exclusions_only };

// The module shown for a row without module, in the summary and the exclusion list.
inline constexpr std::string_view NO_MODULE_MARK = "-";

// The merged counts of one module and source. Its source, as shown, is its key in the module's
// map: the source cell of the pair's first row. Its coverages are computed from the counts
// when its summary row is made, so that a million records hold no more than their counts.
struct SourceRecord {
  CellValue effective_tp;          // effective test points
  CellValue passed_tp;             // passed test points counted for coverage
  CellValue branch_routes;         // branch routes/test points
  CellValue passed_branch_routes;  // passed branch routes/test points
};

using SourceMap = OrderedCellMap<SourceRecord>;
// Module key -> source key -> record; both levels in order of first insertion.
using ModuleTable = OrderedCellMap<SourceMap>;

