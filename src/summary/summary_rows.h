// The summary rows of the report: one per module ("m") or one per source file ("s"), with
// statement (C0) and branch (C1) coverage and each row's line count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_types.h"

// Appends the summary rows of `table` to *rows and their line counts to *new_line_dict.
// The source kind stores the computed coverages back into the records. For a summary_type
// other than "m" and "s" nothing is appended. Returns false with a message naming the module,
// source, column and value when a coverage or total has no defined result.
bool createPDFList(ModuleTable* table, LineCountMap* new_line_dict, TableKind kind,
                   std::string_view summary_type, TextStore* store,
                   std::vector<SummaryRow>* rows, std::string* err);
