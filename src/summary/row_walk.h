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
  ModuleTable prot_dic;          // rows with a module, by module and source
  ModuleTable empty_module_dic;  // rows without a module, under "-_0", "-_1", ...
  std::int64_t empty_module_num = 0;
  std::vector<ExclusionRow> exclusion_list;
  LineCountMap exclusion_newline_dict;
};

// True when any of the four count cells of the row is the "X" mark.
bool iscrossmark(const ExportRow& row);

// Appends the row's exclusion row (module, source and function as displayed, "-" for a
// missing or empty module, then the four counts as read) and its line count.
void registexclusionlist(std::vector<ExclusionRow>* exclusion_list,
                         LineCountMap* exclusion_newline_dict, TextStore* store,
                         const ExportRow& row);

// The new record for the row under its module and source cells in `table`, its counts as the
// row holds them and both coverages the text "0".
SourceRecord& setdict(ModuleTable* table, const ExportRow& row);

// The exclusion check and the merge for one row, as tab repair left it. The row's module cell
// may be overwritten with its made-up key. Texts made on the way (wrapped names, made-up keys)
// are kept in `store`. `export_name` and `line` place error messages. Returns false with a
// message when a row is too short or a merge has no defined result.
bool walk_row(RowWalk* walk, TextStore* store, ExportRow* row, std::string_view export_name,
              std::size_t line, std::string* err);
