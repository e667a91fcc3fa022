#include "summary/summary_rows.h"

#include <array>
#include <optional>

#include "base/located_error.h"
#include "summary/count_columns.h"
#include "summary/coverage_ratio.h"

// The module shown on the further source rows of a module.
static constexpr std::string_view SAME_MODULE_MARK = " ";
// Printed for a module total that every record marks "X".
static constexpr std::string_view ABSENT_MARK = "X";
// Printed for a total that is absent beside a present one.
static constexpr std::int64_t ABSENT_TOTAL = -1;

// The cells of a row of the module table.
static constexpr std::size_t MODULE_ROW_CELLS = 7;

// Positions in COUNT_COLUMNS.
enum CountIndex { EFFECTIVE_TP = 0, PASSED_TP = 1, BRANCH_ROUTES = 2, PASSED_BRANCH_ROUTES = 3 };

// "<place> <problem>, got "<value>"": the shape of every message about an input value; the
// caller adds where the export is.
static std::string count_error(const CountColumn& count, const CellValue& module,
                               const CellValue& src, std::string_view problem,
                               const CellValue& value) {
  return count_place(count, module, src) + " " + std::string(problem) + ", got " +
         quoted_value(cell_as_written(value));
}

static constexpr std::string_view NOT_A_COUNT = "is neither a whole number nor \"X\"";

// Adds the module's source records into the four totals; `whose` names the total in messages
// ("module's" or "project's").
static bool add_up_module(const SourceMap& sources, const CellValue& module_in_messages,
                          std::string_view whose, CountTotals* totals, std::string* err) {
  for (const auto& [src, record] : sources.entries) {
    for (std::size_t i = 0; i < std::size(COUNT_COLUMNS); ++i) {
      const CountColumn& count = COUNT_COLUMNS[i];
      const CellValue& value = record.*count.field;
      if (is_x_mark(value)) continue;
      const std::optional<std::int64_t> number = to_integer(value);
      if (!number) {
        *err = count_error(count, module_in_messages, src, NOT_A_COUNT, value);
        return false;
      }
      CountTotal& total = (*totals)[i];
      if (!add_counts(total.sum, *number, &total.sum)) {
        *err = count_error(count, module_in_messages, src,
                           "makes the " + std::string(whose) + " total exceed the 64-bit range",
                           value);
        return false;
      }
      total.present = true;
    }
  }
  return true;
}

// Coverage of a module: computed only when both totals are present and above 0, otherwise the
// integer 0.
static CellValue module_coverage(const CountTotal& passed, const CountTotal& total) {
  if (!passed.present || !total.present || passed.sum <= 0 || total.sum <= 0) {
    return integer_cell(0);
  }
  return round1(real_cell(percent_ratio(passed.sum, total.sum)));
}

static CellValue total_cell(const CountTotal& total) {
  return integer_cell(total.present ? total.sum : ABSENT_TOTAL);
}

// The module as messages name it: rows without module have made-up keys, which the export
// never held.
static CellValue module_in_messages(ModuleTableKind table_kind, const CellValue& module_key) {
  return table_kind == ModuleTableKind::unnamed ? text_cell("") : module_key;
}

// The cells of a module row after the module: the four totals, C0 and C1. A total absent
// beside a present one shows as -1; "X" stands for the test points or branch routes where
// both of their totals are absent.
static std::array<CellValue, 6> total_cells(const CountTotals& totals) {
  const CellValue c0 = module_coverage(totals[PASSED_TP], totals[EFFECTIVE_TP]);
  const CellValue c1 = module_coverage(totals[PASSED_BRANCH_ROUTES], totals[BRANCH_ROUTES]);
  const CellValue x_mark = text_cell(ABSENT_MARK);
  const bool branches_absent =
      !totals[BRANCH_ROUTES].present && !totals[PASSED_BRANCH_ROUTES].present;
  const bool points_absent = !totals[EFFECTIVE_TP].present && !totals[PASSED_TP].present;
  if (points_absent && branches_absent) return {x_mark, x_mark, x_mark, x_mark, c0, c1};
  if (branches_absent) {
    return {
        total_cell(totals[EFFECTIVE_TP]), total_cell(totals[PASSED_TP]), x_mark, x_mark, c0, c1};
  }
  return {total_cell(totals[EFFECTIVE_TP]),
          total_cell(totals[PASSED_TP]),
          total_cell(totals[BRANCH_ROUTES]),
          total_cell(totals[PASSED_BRANCH_ROUTES]),
          c0,
          c1};
}

bool add_module_rows(const ModuleTable& table, ModuleTableKind table_kind, CellRows* rows,
                     std::string* err) {
  for (const auto& [module_key, sources] : table.entries) {
    CountTotals totals{};
    if (!add_up_module(sources, module_in_messages(table_kind, module_key), "module's", &totals,
                       err)) {
      return false;
    }
    const CellValue shown =
        table_kind == ModuleTableKind::unnamed ? text_cell(NO_MODULE_MARK) : module_key;
    const std::array<CellValue, 6> cells = total_cells(totals);
    append_row(rows, {shown, cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
  }
  return true;
}

ProjectTotals add_up_project(const RowWalk& walk) {
  ProjectTotals totals;
  for (const ModuleTableKind table_kind : {ModuleTableKind::named, ModuleTableKind::unnamed}) {
    const ModuleTable& table =
        table_kind == ModuleTableKind::named ? walk.named_modules : walk.unnamed_modules;
    for (const auto& [module_key, sources] : table.entries) {
      if (!add_up_module(sources, module_in_messages(table_kind, module_key), "project's",
                         &totals.counts, &totals.undefined)) {
        totals.counts = CountTotals{};
        return totals;
      }
    }
  }
  totals.shown = total_cells(totals.counts);
  return totals;
}

// Sets *coverage to passed × 100 / total, or to 0.0 when the total is "X" or 0. A total that is
// not a whole number, or a passed count that is "X" or not a whole number beside a total other
// than 0, has no coverage and fails: a report must not print a figure that nothing defines.
static bool source_coverage(const CellValue& src, const SourceRecord& record,
                            const CountColumn& passed_count, const CountColumn& total_count,
                            const CellValue& module_in_messages, CellValue* coverage,
                            std::string* err) {
  *coverage = real_cell(0.0);
  const CellValue& total = record.*total_count.field;
  if (is_x_mark(total)) return true;
  const std::optional<std::int64_t> total_number = to_integer(total);
  if (!total_number) {
    *err = count_error(total_count, module_in_messages, src, NOT_A_COUNT, total);
    return false;
  }
  if (*total_number == 0) return true;
  const CellValue& passed = record.*passed_count.field;
  if (is_x_mark(passed)) {
    *err = count_error(passed_count, module_in_messages, src,
                       "is \"X\" beside " + std::string(total_count.name) + " of " +
                           std::to_string(*total_number) + ", so the coverage has no value",
                       passed);
    return false;
  }
  const std::optional<std::int64_t> passed_number = to_integer(passed);
  if (!passed_number) {
    *err = count_error(passed_count, module_in_messages, src, NOT_A_COUNT, passed);
    return false;
  }
  *coverage = real_cell(percent_ratio(*passed_number, *total_number));
  return true;
}

// The statement (C0) and branch (C1) coverage of a record, unrounded.
static bool source_coverages(const CellValue& src, const SourceRecord& record,
                             const CellValue& module_in_messages, CellValue* c0, CellValue* c1,
                             std::string* err) {
  return source_coverage(src, record, COUNT_COLUMNS[PASSED_TP], COUNT_COLUMNS[EFFECTIVE_TP],
                         module_in_messages, c0, err) &&
         source_coverage(src, record, COUNT_COLUMNS[PASSED_BRANCH_ROUTES],
                         COUNT_COLUMNS[BRANCH_ROUTES], module_in_messages, c1, err);
}

bool check_source_coverages(const ModuleTable& table, ModuleTableKind table_kind,
                            std::string* err) {
  for (const auto& [module_key, sources] : table.entries) {
    const CellValue module_named = module_in_messages(table_kind, module_key);
    for (const auto& [src, record] : sources.entries) {
      CellValue c0;
      CellValue c1;
      if (!source_coverages(src, record, module_named, &c0, &c1, err)) return false;
    }
  }
  return true;
}

void reserve_module_rows(const ModuleTable& named, const ModuleTable& unnamed, CellRows* rows) {
  const std::size_t cells = MODULE_ROW_CELLS * (named.entries.size() + unnamed.entries.size());
  rows->cells.reserve(rows->cells.size() + cells);
}

std::size_t source_row_count(const RowWalk& walk) {
  std::size_t rows = 0;
  for (const ModuleTable* table : {&walk.named_modules, &walk.unnamed_modules}) {
    for (const auto& [module_key, sources] : table->entries) rows += sources.entries.size();
  }
  return rows;
}

bool append_source_row(const RowWalk& walk, SourceRowCursor* cursor, CellRows* rows) {
  for (;;) {
    const bool named = cursor->table_kind == ModuleTableKind::named;
    const ModuleTable& table = named ? walk.named_modules : walk.unnamed_modules;
    if (cursor->module == table.entries.size()) {
      if (!named) return false;
      *cursor = SourceRowCursor{.table_kind = ModuleTableKind::unnamed, .module = 0, .source = 0};
      continue;
    }
    const auto& [module_key, sources] = table.entries[cursor->module];
    if (cursor->source == sources.entries.size()) {
      ++cursor->module;
      cursor->source = 0;
      continue;
    }
    const auto& [src, record] = sources.entries[cursor->source];
    // check_source_coverages() has found every record's coverages defined.
    CellValue c0;
    CellValue c1;
    std::string unused;
    source_coverages(src, record, module_in_messages(cursor->table_kind, module_key), &c0, &c1,
                     &unused);
    CellValue shown = module_key;
    if (!named) {
      shown = text_cell(NO_MODULE_MARK);
    } else if (cursor->source != 0) {
      shown = text_cell(SAME_MODULE_MARK);
    }
    append_row(rows, {shown, src, record.effective_tp, record.passed_tp, record.branch_routes,
                      record.passed_branch_routes, round1(c0), round1(c1)});
    ++cursor->source;
    return true;
  }
}
