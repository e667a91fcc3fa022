// The summary of a whole export: every row walked (tab repair, exclusion check, merge) and the
// summary rows built from both module tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/export_table.h"
#include "summary/row_walk.h"
#include "summary/summary_rows.h"
#include "summary/summary_types.h"

struct ExportSummary {
  TextStore store;  // texts made on the way; the rows and records view them
  RowWalk walk;     // the module tables and the exclusion rows
  // The module rows of a module report, the named modules' then the others'. A source
  // report's rows are made from the walk's records as they are drawn (append_source_row()).
  CellRows summary_rows;
  std::size_t data_rows = 0;  // the export's data rows walked
  ProjectTotals project;      // over every record, whatever the report shows
};

// Walks the rows of `table` in file order and builds the summary rows of `kind` into *summary,
// which keeps copies of the texts it needs, with the number of data rows and the project's
// totals. A table that reads its rows again from its text
// gives that text back to the system as the rows are walked (give_back_rows_read()): its rows
// cannot be read again. Returns false with a message naming the export when a row or a figure
// has no defined result.
bool summarise_export(ExportTable* table, ReportKind kind, ExportSummary* summary,
                      std::string* err);

// The number of rows of the summary table of `kind`.
std::size_t summary_row_count(const ExportSummary& summary, ReportKind kind);
