#include "report/report_outline.h"

#include "summary/ordered_cell_map.h"

// The summary rows are the named modules' rows, then a row per record without module: one row
// per module in the module table, one per source record in the source table.
std::vector<ModuleStart> summary_module_starts(ReportKind kind, const RowWalk& walk) {
  std::vector<ModuleStart> starts;
  if (kind == ReportKind::exclusions_only) return starts;
  std::size_t row = 0;
  for (const auto& [module, sources] : walk.named_modules.entries) {
    starts.push_back({display_text(module), row});
    row += kind == ReportKind::module ? 1 : sources.entries.size();
  }
  if (!walk.unnamed_modules.entries.empty()) starts.push_back({std::string(NO_MODULE_MARK), row});
  return starts;
}

// A module's exclusion rows need not stand together (they follow the export's order), so each
// module is placed at its first row. Modules are told apart as the summary tells them apart.
std::vector<ModuleStart> exclusion_module_starts(const CellRows& rows) {
  std::vector<ModuleStart> starts;
  OrderedCellMap<bool> seen;
  for (std::size_t row = 0; row < row_count(rows); ++row) {
    const CellValue& module = row_cells(rows, row)[0];
    bool& known = insert_entry(&seen, module);
    if (known) continue;
    known = true;
    starts.push_back({display_text(module), row});
  }
  return starts;
}
