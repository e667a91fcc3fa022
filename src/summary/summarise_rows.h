// The summary of a whole export: every row walked (tab repair, exclusion check, merge) and
// the summary rows built from both module tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/export_table.h"
#include "summary/row_walk.h"
#include "summary/summary_types.h"

struct ExportSummary {
  TextStore store;  // texts made on the way; the rows and records view them
  RowWalk walk;     // the module tables, the exclusion list and its line counts
  std::vector<SummaryRow> temp_pdf_data;  // the rows of prot_dic, then of empty_module_dic
  LineCountMap new_line_dict;
};

// Walks the rows of `rows` in file order and builds the summary rows of `summary_type` into
// *summary. Returns false with a message naming the export when a row or a figure has no
// defined result.
bool summarise_rows(const ExportTable& rows, std::string_view summary_type,
                    ExportSummary* summary, std::string* err);
