/*
 * Runs rows through walk_row() and checks the summary rows and project totals made from the
 * resulting records. summarise() repeats the order of calls a report needs: walk everything, then
 * either reserve and add module rows, or check the coverages and draw source rows through a
 * cursor. Both kinds of table go through check_cases(), which compares the cells and also the
 * memory they occupy. Failures are tested by their full message, and the project totals are
 * computed from walks that build no summary rows, so that undefined counts reach them.
 */
#include "summary/summary_rows.h"

#include <gtest/gtest.h>

#include "summary/row_walk.h"
#include "summary/summary_test_cells.h"

namespace {

using Cells = std::vector<CellValue>;

// State of one walk and its summary. The store has to live as long as the walk and the rows, which
// can view its texts. Each case needs a new one, because both the module tables and the cells
// accumulate.
struct Summary {
  RowWalk walk;
  TextStore store;
  CellRows summary_rows;
  std::string err;
};

// Walks the rows, then makes the summary rows of both tables as the report does: the module
// rows kept in room reserved for them, the source rows read one by one from the records.
bool summarise(std::vector<ExportRow> rows, ReportKind kind, Summary* s) {
  // All rows are walked before any summary row is made, since a later row can still change an
  // earlier record. A row that fails ends the work with `summary_rows` empty.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!walk_row(&s->walk, &s->store, &rows[i], "export.csv", i + 2, &s->err)) return false;
  }
  ModuleTable& named = s->walk.named_modules;
  ModuleTable& unnamed = s->walk.unnamed_modules;
  switch (kind) {
    case ReportKind::module:
      // Has to come before the first add_module_rows() and needs both tables, because it sizes one
      // block for the named and unnamed rows together.
      reserve_module_rows(named, unnamed, &s->summary_rows);
      // Named modules go first, which fixes their place in the result. If they fail, the unnamed
      // table is not looked at and `err` keeps the first message.
      return add_module_rows(named, ModuleTableKind::named, &s->summary_rows, &s->err) &&
             add_module_rows(unnamed, ModuleTableKind::unnamed, &s->summary_rows, &s->err);
    case ReportKind::source: {
      // Required before any source row is drawn: append_source_row() discards coverage errors, so
      // an undefined coverage would otherwise go unnoticed.
      if (!check_source_coverages(named, ModuleTableKind::named, &s->err) ||
          !check_source_coverages(unnamed, ModuleTableKind::unnamed, &s->err)) {
        return false;
      }
      // A default cursor stands at the first source of the first named module. It moves on to the
      // unnamed table by itself, so one loop covers both.
      SourceRowCursor cursor;
      // Each call appends one row and advances the cursor, so the body has nothing left to do.
      while (append_source_row(s->walk, &cursor, &s->summary_rows)) {
      }
      // source_row_count() adds up the sizes of the source maps without using the cursor, so a
      // record skipped or drawn twice shows up here.
      EXPECT_EQ(row_count(s->summary_rows), source_row_count(s->walk));
      // Once at the end, the cursor stays there.
      EXPECT_FALSE(append_source_row(s->walk, &cursor, &s->summary_rows));
      // Source rows are appended without reserved room, so the block may have grown beyond its
      // contents. The spare room is given back so that the capacity check in check_cases() can
      // hold for source rows too.
      s->summary_rows.cells.shrink_to_fit();
      return true;
    }
    // Stops after the walk and succeeds even with counts a module or source report would refuse,
    // which the project totals test relies on.
    case ReportKind::exclusions_only:
      break;
  }
  return true;
}

// Converts the expected rows. The CellRows of a Summary go through a different overload of the
// same name.
std::vector<std::vector<std::string>> shown_rows(const std::vector<Cells>& rows) {
  std::vector<std::vector<std::string>> shown;
  for (const Cells& row : rows) shown.push_back(kinds_and_texts(row));
  return shown;
}

// Serves both tables: an expected row has seven cells for a module report and eight for a source
// report, where the source follows the module.
struct SummaryCase {
  const char* name;
  std::vector<ExportRow> rows;
  std::vector<Cells> summary_rows;
};

// The ASSERT inside returns from this function, so a case that cannot be summarised also ends the
// cases after it in the same call.
void check_cases(ReportKind kind, const std::vector<SummaryCase>& cases) {
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Summary s;
    ASSERT_TRUE(summarise(c.rows, kind, &s)) << s.err;
    EXPECT_EQ(shown_rows(s.summary_rows), shown_rows(c.summary_rows));
    // The room reserved for module rows was theirs exactly: no more, and no growing on the way.
    EXPECT_EQ(s.summary_rows.cells.capacity(), s.summary_rows.cells.size());
  }
}

// Shared by the tests below. F fills the function field, which no summary row shows, so it can be
// the same everywhere.
const CellValue X = T("X");
const CellValue A = T("A"), AC = T("a.c"), BC = T("b.c"), F = T("f");

TEST(SummaryRows, ModuleTable) {
  const std::string name23 = "module_name_23_letters_";
  // A total that is X in every record shows as -1 beside a present partner, and as X when both of
  // the pair are absent. Test points are the exception: with branch counts present, they show -1
  // twice. Coverage is the integer 0 unless both totals are present and above 0. 23 of 80 is 28.75
  // and 49 of 80 is 61.25, both exact halves, expected as 28.8 and 61.2, so a half goes to the
  // even digit. In the case with -1, the running total must still take the 3, giving 2, and 3 of 2
  // is 150.0.
  check_cases(
      ReportKind::module,
      {
          {"sources add up into one row per module",
           {export_row(F, AC, A, I(10), I(5), I(4), I(3)),
            export_row(F, BC, A, I(10), I(10), I(4), I(3))},
           {{A, I(20), I(15), I(8), I(6), R(75.0), R(75.0)}}},
          {"a passed total of 0 leaves the integer 0",
           {export_row(F, AC, A, I(10), I(0), I(0), I(0))},
           {{A, I(10), I(0), I(0), I(0), I(0), I(0)}}},
          {"all four counts X",
           {export_row(F, AC, A, X, X, X, X), export_row(F, BC, A, X, X, X, X)},
           {{A, X, X, X, X, I(0), I(0)}}},
          {"branch counts all X",
           {export_row(F, AC, A, I(10), I(5), X, X), export_row(F, BC, A, I(0), I(0), X, X)},
           {{A, I(10), I(5), X, X, R(50.0), I(0)}}},
          {"passed and branch counts all X: -1 beside a present total",
           {export_row(F, AC, A, I(4), X, X, X), export_row(F, BC, A, I(6), X, X, X)},
           {{A, I(10), I(-1), X, X, I(0), I(0)}}},
          {"test points all X beside branch counts",
           {export_row(F, AC, A, X, X, I(4), I(3))},
           {{A, I(-1), I(-1), I(4), I(3), I(0), R(75.0)}}},
          {"an X in one record leaves the others' sum",
           {export_row(F, AC, A, X, X, I(1), X), export_row(F, BC, A, I(5), I(4), X, I(1))},
           {{A, I(5), I(4), I(1), I(1), R(80.0), R(100.0)}}},
          {"rows without module follow the named modules, one row each",
           {export_row(F, AC, M(), I(1), I(1), I(1), I(1)),
            export_row(F, AC, A, I(80), I(23), I(80), I(49)),
            export_row(F, AC, T(""), I(3), I(2), I(0), I(0))},
           {{A, I(80), I(23), I(80), I(49), R(28.8), R(61.2)},
            {T("-"), I(1), I(1), I(1), I(1), R(100.0), R(100.0)},
            {T("-"), I(3), I(2), I(0), I(0), R(66.7), I(0)}}},
          {"coverage is not capped",
           {export_row(F, AC, A, I(10), I(15), I(1), I(1))},
           {{A, I(10), I(15), I(1), I(1), R(150.0), R(100.0)}}},
          {"a sum of -1 is a sum, not an absent total",
           {export_row(F, AC, A, I(-1), I(0), I(1), I(1)),
            export_row(F, BC, A, I(3), I(3), I(1), I(1))},
           {{A, I(2), I(3), I(2), I(2), R(150.0), R(100.0)}}},
          {"long module names are kept whole for the layout to wrap; numbers are kept",
           {export_row(F, AC, T(name23), I(1), I(1), I(1), I(1)),
            export_row(F, AC, I(7), I(1), I(1), I(1), I(1))},
           {{T(name23), I(1), I(1), I(1), I(1), R(100.0), R(100.0)},
            {I(7), I(1), I(1), I(1), I(1), R(100.0), R(100.0)}}},
      });
}

TEST(SummaryRows, SourceTable) {
  const std::string module30 = "module_name_of_thirty_letters_";
  const std::string source45 = "source_file_name_of_forty_five_characters.cpp";
  // Coverage without a usable total is the real 0.0 here, not the integer 0 of a module row. The
  // passed count is not even looked at then, which is why a missing one is accepted beside a total
  // of 0 or X. The merged record shows sums as integers: 12.0 + 3.0 = 15 and 3.0 + 3.0 = 6 give
  // 40.0, and 3 of 8 gives 37.5. Later sources of a named module show a blank for its name, while
  // each row without a module shows its own dash.
  check_cases(
      ReportKind::source,
      {
          {"coverages from one division, then rounded; a module shows once",
           {export_row(F, AC, A, I(80), I(23), I(80), I(49)),
            export_row(F, BC, A, I(3), I(2), I(0), I(0))},
           {{A, AC, I(80), I(23), I(80), I(49), R(28.8), R(61.2)},
            {T(" "), BC, I(3), I(2), I(0), I(0), R(66.7), R(0.0)}}},
          {"a total of 0 or X leaves the real 0.0; coverage above 100 stays",
           {export_row(F, AC, A, I(0), I(0), X, I(3)), export_row(F, BC, A, X, I(5), I(2), I(3))},
           {{A, AC, I(0), I(0), X, I(3), R(0.0), R(0.0)},
            {T(" "), BC, X, I(5), I(2), I(3), R(0.0), R(150.0)}}},
          {"a count never merged keeps its kind; a merged one is an integer",
           {export_row(F, AC, A, R(12.0), R(6.0), T("4"), T("1")),
            export_row(F, BC, A, R(12.0), R(3.0), T("4"), T("1")),
            export_row(F, BC, A, R(3.0), R(3.0), T("4"), T("2"))},
           {{A, AC, R(12.0), R(6.0), T("4"), T("1"), R(50.0), R(25.0)},
            {T(" "), BC, I(15), I(6), I(8), I(3), R(40.0), R(37.5)}}},
          {"a missing count that no coverage needs prints as nan",
           {export_row(F, AC, A, I(0), M(), X, M())},
           {{A, AC, I(0), M(), X, M(), R(0.0), R(0.0)}}},
          {"each module's rows together in order of first appearance, its name on the first",
           {export_row(F, AC, A, I(1), I(1), I(1), I(1)),
            export_row(F, AC, T("B"), I(2), I(1), I(1), I(1)),
            export_row(F, BC, A, I(4), I(1), I(1), I(1)),
            export_row(F, BC, T("B"), I(8), I(1), I(1), I(1))},
           {{A, AC, I(1), I(1), I(1), I(1), R(100.0), R(100.0)},
            {T(" "), BC, I(4), I(1), I(1), I(1), R(25.0), R(100.0)},
            {T("B"), AC, I(2), I(1), I(1), I(1), R(50.0), R(100.0)},
            {T(" "), BC, I(8), I(1), I(1), I(1), R(12.5), R(100.0)}}},
          {"rows without module follow, each showing -",
           {export_row(F, AC, M(), I(4), I(1), I(0), I(0)),
            export_row(F, BC, A, I(1), I(1), I(1), I(1)),
            export_row(F, AC, T(""), I(4), I(3), I(0), I(0))},
           {{A, BC, I(1), I(1), I(1), I(1), R(100.0), R(100.0)},
            {T("-"), AC, I(4), I(1), I(0), I(0), R(25.0), R(0.0)},
            {T("-"), AC, I(4), I(3), I(0), I(0), R(75.0), R(0.0)}}},
          {"long module and source names are kept whole for the layout to wrap",
           {export_row(F, T(source45), T(module30), I(1), I(1), I(1), I(1)),
            export_row(F, T(""), T(module30), I(1), I(1), I(1), I(1))},
           {{T(module30), T(source45), I(1), I(1), I(1), I(1), R(100.0), R(100.0)},
            {T(" "), T(""), I(1), I(1), I(1), I(1), R(100.0), R(100.0)}}},
      });
}

TEST(SummaryRows, AReportWithoutSummaryMakesNoRows) {
  Summary s;
  // One named and one unnamed row, so that both tables hold a record that could have produced a
  // summary row.
  ASSERT_TRUE(summarise({export_row(F, AC, A, I(1), I(1), I(1), I(1)),
                         export_row(F, AC, M(), I(1), I(1), I(1), I(1))},
                        ReportKind::exclusions_only, &s));
  EXPECT_EQ(row_count(s.summary_rows), 0u);
  // A capacity of 0 shows that no room was reserved either, not merely that no row was added.
  EXPECT_EQ(s.summary_rows.cells.capacity(), 0u);
}

TEST(SummaryRows, FailsWhereACoverageOrTotalHasNoDefinedResult) {
  struct Case {
    ReportKind kind;
    ExportRow row;
    std::string message;
  };
  // Each row passes the walk, because a count is converted only when something is added to it; the
  // failure comes from the summary step. That is why these messages carry no export name or line.
  // A row without a module is reported with an empty module name, not with its made-up key. An X
  // for passed points fails beside a total of 5 in a source report, though a module report would
  // take it as an absent total.
  const Case cases[] = {
      {ReportKind::module, export_row(F, AC, A, M(), I(1), I(1), I(1)),
       "effective test points (column 4) of module \"A\", source \"a.c\" is neither a whole "
       "number nor \"X\", got \"\""},
      {ReportKind::module, export_row(F, AC, T(""), I(1), I(1), I(1), T("12.5")),
       "passed branch routes (column 8) of module \"\", source \"a.c\" is neither a whole "
       "number nor \"X\", got \"12.5\""},
      {ReportKind::source, export_row(F, AC, A, I(5), X, I(1), I(1)),
       "passed test points (column 5) of module \"A\", source \"a.c\" is \"X\" beside "
       "effective test points of 5, so the coverage has no value, got \"X\""},
      {ReportKind::source, export_row(F, AC, A, I(1), I(1), I(4), M()),
       "passed branch routes (column 8) of module \"A\", source \"a.c\" is neither a whole "
       "number nor \"X\", got \"\""},
      {ReportKind::source, export_row(F, AC, A, T("12.5"), I(1), I(1), I(1)),
       "effective test points (column 4) of module \"A\", source \"a.c\" is neither a whole "
       "number nor \"X\", got \"12.5\""},
      {ReportKind::source, export_row(F, AC, A, I(1), I(1), M(), I(1)),
       "branch routes (column 7) of module \"A\", source \"a.c\" is neither a whole number nor "
       "\"X\", got \"\""},
  };
  for (const Case& c : cases) {
    Summary s;
    // One row per export is enough, as no merge is needed to reach these errors.
    EXPECT_FALSE(summarise({c.row}, c.kind, &s));
    EXPECT_EQ(s.err, c.message);
  }
}

TEST(SummaryRows, FailsWhenAModuleTotalLeavesThe64BitRange) {
  Summary s;
  // The two rows have different sources, so the walk keeps them as separate records and adds
  // nothing. Only the module total meets the largest 64-bit integer plus 1.
  EXPECT_FALSE(summarise({export_row(F, AC, A, I(INT64_MAX), I(1), I(1), I(1)),
                          export_row(F, BC, A, I(1), I(1), I(1), I(1))},
                         ReportKind::module, &s));
  // The message names the record whose value tipped the sum, here the second, although the large
  // value came from the first.
  EXPECT_EQ(s.err,
            "effective test points (column 4) of module \"A\", source \"b.c\" makes the module's "
            "total exceed the 64-bit range, got \"1\"");
}

// The whole project's totals are a module row over every record, named and unnamed, whatever
// the report shows; where a count defines no total, they are undefined and say why.
TEST(SummaryRows, ProjectTotalsFollowTheModuleRowRuleOverEveryRecord) {
  // `shown` holds the six cells that follow the module in a module row. `undefined` is empty for a
  // case whose totals must be defined.
  struct Case {
    const char* name;
    std::vector<ExportRow> rows;
    Cells shown;
    std::string undefined;
  };
  // The first case adds effective points 80 + 10 + 10 = 100 and passed points 23 + 10 + 5 = 38, so
  // C0 is 38.0; the X in B is left out, so routes are 8 + 2 = 10 with 9 passed. With no rows
  // nothing is present, which looks the same as every count being X. When a count cannot be added,
  // sums already made are dropped and the six cells keep their default value. In the last case
  // each module fits 64 bits alone, but 1 plus the largest value does not.
  const Case cases[] = {
      {"modules and rows without module add up",
       {export_row(F, AC, A, I(80), I(23), I(8), I(7)),
        export_row(F, AC, T("B"), I(10), I(10), X, I(1)),
        export_row(F, BC, M(), I(10), I(5), I(2), I(1))},
       {I(100), I(38), I(10), I(9), R(38.0), R(90.0)},
       ""},
      {"every count X", {export_row(F, AC, A, X, X, X, X)}, {X, X, X, X, I(0), I(0)}, ""},
      {"branch counts all X",
       {export_row(F, AC, A, I(3), I(2), X, X)},
       {I(3), I(2), X, X, R(66.7), I(0)},
       ""},
      {"no rows", {}, {X, X, X, X, I(0), I(0)}, ""},
      {"a missing count",
       {export_row(F, AC, A, I(1), I(1), I(1), I(1)), export_row(F, BC, M(), I(1), M(), I(1), I(1))},
       {M(), M(), M(), M(), M(), M()},
       "passed test points (column 5) of module \"\", source \"b.c\" is neither a whole number "
       "nor \"X\", got \"\""},
      {"beyond 64 bits",
       {export_row(F, AC, A, I(1), I(1), I(1), I(1)),
        export_row(F, AC, T("B"), I(1), I(1), I(INT64_MAX), I(1))},
       {M(), M(), M(), M(), M(), M()},
       "branch routes (column 7) of module \"B\", source \"a.c\" makes the project's total "
       "exceed the 64-bit range, got \"9223372036854775807\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Summary s;
    // Walking without a summary is what lets the case with a missing count get this far: a module
    // report would already have failed on it.
    ASSERT_TRUE(summarise(c.rows, ReportKind::exclusions_only, &s)) << s.err;
    // Returns no success flag: a total without a value is reported through `undefined`, so both
    // parts are compared in every case.
    const ProjectTotals totals = add_up_project(s.walk);
    EXPECT_EQ(kinds_and_texts(Cells(totals.shown.begin(), totals.shown.end())),
              kinds_and_texts(c.shown));
    EXPECT_EQ(totals.undefined, c.undefined);
  }
}

}  // namespace
