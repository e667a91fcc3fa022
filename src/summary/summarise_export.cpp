#include "summary/summarise_export.h"

#include "base/located_error.h"
#include "export/row_reader.h"
#include "export/tab_repair.h"
#include "summary/summary_rows.h"

bool summarise_export(ExportTable* table, ReportKind kind, ExportSummary* summary,
                      std::string* err) {
  ExportRow row;
  RowReader reader;
  std::size_t r = 0;
  for (; read_next_row(*table, &reader, &row); ++r) {
    repair_tab_separated_row(&row);
    if (!walk_row(&summary->walk, &summary->store, &row, table->export_name, row_line(*table, r),
                  err)) {
      return false;
    }
    // The walk keeps copies of what it needs: the text of the rows walked can go, so that a
    // large export's text and its records are not held at once.
    give_back_rows_read(table, &reader);
  }
  summary->data_rows = r;
  RowWalk& walk = summary->walk;
  // A source map that outgrew the room it was given (a module larger than the one before it)
  // grew by doubling, so that forty sources may hold room for sixty-four records. That room is
  // given back before the summary rows and the pages are made, which then take it up; so is
  // each map's index (a kilobyte for a module of forty sources), as the records are only read
  // in order from here on.
  for (ModuleTable* table : {&walk.named_modules, &walk.unnamed_modules}) {
    for (auto& [module_key, sources] : table->entries) {
      sources.entries.shrink_to_fit();
      drop_index(&sources);
    }
  }
  bool figures_defined = true;
  switch (kind) {
    case ReportKind::module:
      reserve_module_rows(walk.named_modules, walk.unnamed_modules, &summary->summary_rows);
      figures_defined =
          add_module_rows(walk.named_modules, ModuleTableKind::named, &summary->summary_rows,
                          err) &&
          add_module_rows(walk.unnamed_modules, ModuleTableKind::unnamed,
                          &summary->summary_rows, err);
      break;
    case ReportKind::source:
      figures_defined =
          check_source_coverages(walk.named_modules, ModuleTableKind::named, err) &&
          check_source_coverages(walk.unnamed_modules, ModuleTableKind::unnamed, err);
      break;
    case ReportKind::exclusions_only:
      break;
  }
  if (!figures_defined) {
    // A summary figure comes from merged rows, so no single line is to blame: the message
    // names the export, and the module, source and column within it.
    *err = located_error(table->export_name, 0, *err);
    return false;
  }
  summary->project = add_up_project(walk);
  summary->project.fraction_dropped = walk.first_fraction;
  return true;
}

std::size_t summary_row_count(const ExportSummary& summary, ReportKind kind) {
  return kind == ReportKind::source ? source_row_count(summary.walk)
                                    : row_count(summary.summary_rows);
}
