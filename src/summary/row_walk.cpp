#include "summary/row_walk.h"

#include <array>

#include "base/located_error.h"
#include "summary/count_columns.h"
#include "summary/coverage_ratio.h"

// The start of the made-up keys of rows without a module.
static constexpr std::string_view UNNAMED_MODULE_KEY_PREFIX = "-_";

bool row_has_x_mark(const ExportRow& row) {
  for (const CountColumn& count : COUNT_COLUMNS) {
    if (is_x_mark(row[count.column])) return true;
  }
  return false;
}

void add_exclusion_row(CellRows* exclusion_rows, TextStore* store, const ExportRow& row) {
  const CellValue& module = row[MODULE_COLUMN];
  const bool no_module = is_missing(module) || is_empty_text(module);
  const auto kept = [store](const CellValue& cell) { return kept_cell(store, cell); };
  append_row(exclusion_rows,
             {no_module ? text_cell(NO_MODULE_MARK) : kept(module), kept(row[SRC_COLUMN]),
              kept(row[FUNC_COLUMN]), kept(row[EFFECTIVE_TP_COLUMN]), kept(row[PASSED_TP_COLUMN]),
              kept(row[BRANCH_COLUMN]), kept(row[PASSED_BRANCH_COLUMN])});
}

// The sources of `module` in `table`. A new module's map is given room for as many sources
// as the module added before it: an export lists each module's rows together and its modules
// tend to be alike in size, so that most maps take their memory once instead of doubling into
// it. The maps give back what they do not fill once every row is walked. A new module's key is
// a copy kept in `store`.
static SourceMap& module_sources(ModuleTable* table, TextStore* store, const CellValue& module) {
  const std::size_t known_modules = table->entries.size();
  SourceMap& sources = insert_entry(table, module);
  if (table->entries.size() > known_modules) {
    table->entries.back().first = kept_cell(store, module);
    if (known_modules > 0) {
      reserve_entries(&sources, table->entries[known_modules - 1].second.entries.size());
    }
  }
  return sources;
}

// Starts the record of a new pair: its counts as the row holds them, copied into `store`.
static void start_source_record(SourceRecord* record, TextStore* store, const ExportRow& row) {
  for (const CountColumn& count : COUNT_COLUMNS) {
    record->*count.field = kept_cell(store, row[count.column]);
  }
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

// Merges the row into the record of its module and source in `table`, which is started when
// the pair is new. Each key is hashed once. What a record keeps of the row is copied into
// `store`, so that the walk leaves nothing viewing the export's text.
static bool merge_row(ModuleTable* table, TextStore* store, const ExportRow& row,
                      std::string_view export_name, std::size_t line, std::string* err) {
  SourceMap& sources = module_sources(table, store, row[MODULE_COLUMN]);
  const std::size_t known_sources = sources.entries.size();
  SourceRecord& record = insert_entry(&sources, row[SRC_COLUMN]);
  if (sources.entries.size() == known_sources) {
    return merge_counts(&record, row, export_name, line, err);
  }
  sources.entries.back().first = kept_cell(store, row[SRC_COLUMN]);
  start_source_record(&record, store, row);
  return true;
}

// Notes the row's first count with a fraction, where the walk has noted none yet: such a
// count is summed and divided without its fraction, which the report would not show.
static void note_fraction(RowWalk* walk, const ExportRow& row, std::string_view export_name,
                          std::size_t line) {
  if (!walk->first_fraction.empty()) return;
  for (const CountColumn& count : COUNT_COLUMNS) {
    const CellValue& cell = row[count.column];
    if (!drops_a_fraction(cell)) continue;
    walk->first_fraction = located_error(
        export_name, line,
        count_place(count, row[MODULE_COLUMN], row[SRC_COLUMN]) +
            " is not a whole number; the totals and coverages count it as " +
            std::to_string(*to_integer(cell)),
        cell_as_written(cell));
    return;
  }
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
  note_fraction(walk, *row, export_name, line);
  if (row_has_x_mark(*row)) add_exclusion_row(&walk->exclusion_rows, store, *row);
  CellValue& module = (*row)[MODULE_COLUMN];
  // Rows without a module are never merged: each gets a made-up key of its own, which makes a
  // new record.
  if (is_missing(module) || is_empty_text(module)) {
    // The key is new, so the merge copies it into `store` as its module's key, and the row's
    // cell then views that copy.
    const std::string key =
        std::string(UNNAMED_MODULE_KEY_PREFIX) + std::to_string(walk->unnamed_module_count);
    module = text_cell(key);
    ++walk->unnamed_module_count;
    const bool merged = merge_row(&walk->unnamed_modules, store, *row, export_name, line, err);
    module = walk->unnamed_modules.entries.back().first;
    return merged;
  }
  return merge_row(&walk->named_modules, store, *row, export_name, line, err);
}
