#include "summary/row_walk.h"

#include <array>

#include "export/located_error.h"
#include "summary/cell_wrap.h"
#include "summary/count_columns.h"
#include "summary/coverage_ratio.h"

// Module shown for an exclusion row without a module, and the start of the made-up keys of
// rows without a module.
static constexpr std::string_view NO_MODULE_MARK = "-";
static constexpr std::string_view EMPTY_MODULE_KEY_PREFIX = "-_";
// Both coverages of a record until the summary rows compute them.
static constexpr std::string_view COVERAGE_NOT_COMPUTED = "0";

bool iscrossmark(const ExportRow& row) {
  for (const CountColumn& count : COUNT_COLUMNS) {
    if (is_x_mark(row[count.column])) return true;
  }
  return false;
}

void registexclusionlist(std::vector<ExclusionRow>* exclusion_list,
                         LineCountMap* exclusion_newline_dict, TextStore* store,
                         const ExportRow& row) {
  const ExclusionRowCells shown =
      getexclinecount(store, row[MODULE_COLUMN], row[SRC_COLUMN], row[FUNC_COLUMN]);
  exclusion_newline_dict->counts.push_back(shown.line_count);
  const bool no_module = is_missing(shown.module) || is_empty_text(shown.module);
  exclusion_list->push_back({no_module ? text_cell(NO_MODULE_MARK) : shown.module, shown.src,
                             shown.func, row[EFFECTIVE_TP_COLUMN], row[PASSED_TP_COLUMN],
                             row[BRANCH_COLUMN], row[PASSED_BRANCH_COLUMN]});
}

SourceRecord& setdict(ModuleTable* table, const ExportRow& row) {
  SourceMap& sources = insert_entry(table, row[MODULE_COLUMN]);
  SourceRecord& record = insert_entry(&sources, row[SRC_COLUMN]);
  record.src = row[SRC_COLUMN];
  for (const CountColumn& count : COUNT_COLUMNS) record.*count.field = row[count.column];
  record.C0coverage = text_cell(COVERAGE_NOT_COMPUTED);
  record.C1coverage = text_cell(COVERAGE_NOT_COMPUTED);
  return record;
}

// Adds the row's counts into the record of its pair. A count that either side marks "X" is
// left as stored, so a pair's first "X" stays and a later "X" is ignored; otherwise the stored
// value becomes the whole-number sum. Values that are neither "X" nor whole numbers (a missing
// count, text such as 12.5) have no sum: the merge fails rather than guess one.
static bool merge_counts(SourceRecord* record, const ExportRow& row, std::string_view export_name,
                         std::size_t line, std::string* err) {
  // Checked for all four counts before any is stored, so a failed merge leaves the record whole.
  std::array<std::optional<std::int64_t>, std::size(COUNT_COLUMNS)> sums{};
  for (std::size_t i = 0; i < std::size(COUNT_COLUMNS); ++i) {
    const CountColumn& count = COUNT_COLUMNS[i];
    const CellValue& stored = record->*count.field;
    const CellValue& cell = row[count.column];
    if (is_x_mark(stored) || is_x_mark(cell)) continue;
    const std::optional<std::int64_t> stored_value = to_integer(stored);
    if (!stored_value) {
      *err = located_error(export_name, line,
                           count_place(count, row[MODULE_COLUMN], row[SRC_COLUMN]) +
                               " cannot be added to the value of an earlier row, which is "
                               "neither a whole number nor \"X\"",
                           cell_as_written(stored));
      return false;
    }
    const std::optional<std::int64_t> cell_value = to_integer(cell);
    if (!cell_value) {
      *err = located_error(export_name, line,
                           count_place(count, row[MODULE_COLUMN], row[SRC_COLUMN]) +
                               " is neither a whole number nor \"X\"",
                           cell_as_written(cell));
      return false;
    }
    std::int64_t sum = 0;
    if (!add_counts(*stored_value, *cell_value, &sum)) {
      *err = located_error(export_name, line,
                           count_place(count, row[MODULE_COLUMN], row[SRC_COLUMN]) +
                               " adds up beyond the 64-bit range; the sum so far is " +
                               std::to_string(*stored_value),
                           cell_as_written(cell));
      return false;
    }
    sums[i] = sum;
  }
  for (std::size_t i = 0; i < std::size(COUNT_COLUMNS); ++i) {
    if (sums[i]) record->*COUNT_COLUMNS[i].field = integer_cell(*sums[i]);
  }
  return true;
}

// The record of the row's module and source in `table`, or nullptr.
static SourceRecord* find_record(ModuleTable* table, const ExportRow& row) {
  SourceMap* sources = find_entry(table, row[MODULE_COLUMN]);
  return sources == nullptr ? nullptr : find_entry(sources, row[SRC_COLUMN]);
}

bool walk_row(RowWalk* walk, TextStore* store, ExportRow* row, std::string_view export_name,
              std::size_t line, std::string* err) {
  if (row->size() < ROW_CELLS_NEEDED) {
    *err = located_error(export_name, line,
                         "a row needs at least " + std::to_string(ROW_CELLS_NEEDED) +
                             " fields (function, source, module and four counts), this one has " +
                             std::to_string(row->size()));
    return false;
  }
  if (iscrossmark(*row)) {
    registexclusionlist(&walk->exclusion_list, &walk->exclusion_newline_dict, store, *row);
  }
  if (SourceRecord* record = find_record(&walk->prot_dic, *row)) {
    return merge_counts(record, *row, export_name, line, err);
  }
  CellValue& module = (*row)[MODULE_COLUMN];
  if (is_missing(module) || is_empty_text(module)) {
    module = stored_text_cell(
        store, std::string(EMPTY_MODULE_KEY_PREFIX) + std::to_string(walk->empty_module_num));
    ++walk->empty_module_num;
    setdict(&walk->empty_module_dic, *row);
    return true;
  }
  setdict(&walk->prot_dic, *row);
  return true;
}
