/*
 * Checks walk_row and row_has_x_mark by feeding small hand-built exports through the walk and
 * comparing what is left in RowWalk. The tables of cases hold rows and expected results; walk_all
 * pushes the rows through one WalkResult, whose module tables, counter and text store carry over
 * from row to row. The outcome is then turned into strings by records and shown_rows and compared
 * with the expected cells in the same form. Failing input is checked by its exact message, and by
 * the record it leaves behind.
 */
#include "summary/row_walk.h"

#include <gtest/gtest.h>

#include "summary/summary_test_cells.h"

namespace {

using Cells = std::vector<CellValue>;

// Each record as [module key, source key, effective TP, passed TP, branch routes, passed branch
// routes], in table order.
std::vector<std::vector<std::string>> records(const ModuleTable& table) {
  // One line per pair of module and source, so a module with two sources appears twice. The kind
  // of each cell is part of its string, which lets a test tell a merged count, stored as an
  // integer, from one still held as the real or text that was read.
  std::vector<std::vector<std::string>> shown;
  for (const auto& [module_key, sources] : table.entries) {
    for (const auto& [src_key, r] : sources.entries) {
      shown.push_back(kinds_and_texts(
          {module_key, src_key, r.effective_tp, r.passed_tp, r.branch_routes,
           r.passed_branch_routes}));
    }
  }
  return shown;
}

// Puts expected cells through the same conversion as records, so both sides of a comparison are
// plain strings and a missing cell can be matched like any other.
std::vector<std::vector<std::string>> shown_rows(const std::vector<Cells>& rows) {
  std::vector<std::vector<std::string>> shown;
  for (const Cells& row : rows) shown.push_back(kinds_and_texts(row));
  return shown;
}

// Keeps the store beside the walk because the walk's cells view texts copied into it, such as the
// made-up key "-_0"; they must still be readable when a test compares them after walk_all has
// returned.
struct WalkResult {
  RowWalk walk;
  TextStore store;
  std::string err;
  // Starts true so that the loop in walk_all can use it as its guard.
  bool ok = true;
};

// Takes the rows by value because walk_row may overwrite a module cell, while the case tables are
// const. The loop ends at the first row that fails, so err keeps that row's message and the walk
// stays as the failure left it.
void walk_all(std::vector<ExportRow> rows, WalkResult* result) {
  for (std::size_t i = 0; i < rows.size() && result->ok; ++i) {
    result->ok = walk_row(&result->walk, &result->store, &rows[i], "export.csv", i + 2,
                          &result->err);
  }
}

TEST(RowHasXMark, LooksAtTheFourCountsOnly) {
  const CellValue x = T("X");
  EXPECT_FALSE(row_has_x_mark(export_row(x, x, x, I(1), I(1), I(1), I(1))));
  EXPECT_TRUE(row_has_x_mark(export_row(T("f"), T("a.c"), T("A"), x, I(1), I(1), I(1))));
  EXPECT_TRUE(row_has_x_mark(export_row(T("f"), T("a.c"), T("A"), I(1), x, I(1), I(1))));
  EXPECT_TRUE(row_has_x_mark(export_row(T("f"), T("a.c"), T("A"), I(1), I(1), x, I(1))));
  EXPECT_TRUE(row_has_x_mark(export_row(T("f"), T("a.c"), T("A"), I(1), I(1), I(1), x)));
  // The mark is matched exactly: lower case, a leading blank, a doubled letter and a missing count
  // are all no mark.
  EXPECT_FALSE(row_has_x_mark(export_row(T("f"), T("a.c"), T("A"), T("x"), T(" X"), T("XX"), M())));
}

// Input rows are given as function, source, module, but expected records start with module and
// source, and expected exclusion rows with module, source and function.
struct MergeCase {
  const char* name;
  std::vector<ExportRow> rows;
  std::vector<Cells> named_modules;    // records, as records() lists them
  std::vector<Cells> unnamed_modules;  // likewise
  std::vector<Cells> exclusion_rows;
};

TEST(WalkRow, MergesRowsAndListsExclusions) {
  const CellValue x = T("X");
  const CellValue a = T("A"), b = T("B"), ac = T("a.c"), bc = T("b.c"), f = T("f"), g = T("g");
  // In the case with reals, 12.9 and 1.0 add up to 13 because each is cut to a whole number before
  // the sum. The missing count beside an "X" is skipped and stays missing, and b.c, seen once,
  // keeps its reals unconverted.
  const MergeCase cases[] = {
      {"counts of a pair add up to integers, even from text",
       {export_row(f, ac, a, T("3"), T("2"), T("1"), T("0")),
        export_row(g, ac, a, T("4"), T("4"), T("1"), T("1"))},
       {{a, ac, I(7), I(6), I(2), I(1)}}, {}, {}},
      {"reals from a column with a missing field are truncated when added",
       {export_row(f, ac, a, R(12.0), R(12.9), R(1.0), M()),
        export_row(g, ac, a, R(3.0), R(1.0), R(1.0), T("X")),
        export_row(f, bc, a, R(12.0), R(3.0), R(0.0), R(0.0))},
       {{a, ac, I(15), I(13), I(2), M()}, {a, bc, R(12.0), R(3.0), R(0.0), R(0.0)}},
       {},
       {{a, ac, g, R(3.0), R(1.0), R(1.0), x}}},
      {"an X in the pair's first row stays",
       {export_row(f, ac, a, x, I(1), I(2), I(1)), export_row(g, ac, a, I(5), I(1), I(2), I(1))},
       {{a, ac, x, I(2), I(4), I(2)}}, {},
       {{a, ac, f, x, I(1), I(2), I(1)}}},
      {"a later X is ignored but listed",
       {export_row(f, ac, a, I(5), I(1), I(2), I(1)), export_row(g, ac, a, x, I(1), x, x)},
       {{a, ac, I(5), I(2), I(2), I(1)}}, {},
       {{a, ac, g, x, I(1), x, x}}},
      {"a count never added is not converted, even when missing",
       {export_row(f, ac, a, M(), I(1), I(2), I(1)), export_row(g, ac, a, x, I(1), I(2), I(1))},
       {{a, ac, M(), I(2), I(4), I(2)}}, {},
       {{a, ac, g, x, I(1), I(2), I(1)}}},
      {"records keep the order of first appearance",
       {export_row(f, ac, a, I(1), I(1), I(1), I(1)), export_row(f, bc, b, I(1), I(1), I(1), I(1)),
        export_row(g, bc, a, I(1), I(1), I(1), I(1)), export_row(g, ac, a, I(1), I(0), I(1), I(0))},
       {{a, ac, I(2), I(1), I(2), I(1)},
        {a, bc, I(1), I(1), I(1), I(1)},
        {b, bc, I(1), I(1), I(1), I(1)}},
       {}, {}},
      {"rows without module are never merged and share one counter",
       {export_row(f, ac, M(), I(1), I(1), I(1), I(1)),
        export_row(g, ac, T(""), I(2), I(2), I(2), I(2)),
        export_row(f, ac, a, I(3), I(3), I(3), I(3)),
        export_row(g, ac, M(), I(4), I(4), I(4), I(4))},
       {{a, ac, I(3), I(3), I(3), I(3)}},
       {{T("-_0"), ac, I(1), I(1), I(1), I(1)},
        {T("-_1"), ac, I(2), I(2), I(2), I(2)},
        {T("-_2"), ac, I(4), I(4), I(4), I(4)}},
       {}},
      {"two missing sources are one key; 1 and 1.0 are one key, text 1 another",
       {export_row(f, M(), a, I(1), I(1), I(1), I(1)),
        export_row(g, M(), a, I(2), I(0), I(1), I(0)),
        export_row(f, ac, I(1), I(1), I(1), I(1), I(1)),
        export_row(g, ac, R(1.0), I(1), I(1), I(1), I(1)),
        export_row(f, ac, T("1"), I(1), I(1), I(1), I(1))},
       {{a, M(), I(3), I(1), I(2), I(1)},
        {I(1), ac, I(2), I(2), I(2), I(2)},
        {T("1"), ac, I(1), I(1), I(1), I(1)}},
       {}, {}},
      {"a blank module and sources differing by a blank are names of their own",
       {export_row(f, ac, T(" "), I(1), I(1), I(1), I(1)),
        export_row(f, T("a.c "), T(" "), I(1), I(1), I(1), I(1))},
       {{T(" "), ac, I(1), I(1), I(1), I(1)},
        {T(" "), T("a.c "), I(1), I(1), I(1), I(1)}},
       {}, {}},
      {"an excluded row without module shows - and also forms a record",
       {export_row(T("function_name_of_21ch"), T("source_of_18_chars"), M(), x, x, I(1), I(1)),
        export_row(T("f"), T("long_source_19chars"), T(""), I(1), I(1), x, x)},
       {},
       {{T("-_0"), T("source_of_18_chars"), x, x, I(1), I(1)},
        {T("-_1"), T("long_source_19chars"), I(1), I(1), x, x}},
       {{T("-"), T("source_of_18_chars"), T("function_name_of_21ch"), x, x, I(1), I(1)},
        {T("-"), T("long_source_19chars"), T("f"), I(1), I(1), x, x}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh walk for each case, so made-up keys start again at "-_0".
    WalkResult result;
    walk_all(c.rows, &result);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(records(result.walk.named_modules), shown_rows(c.named_modules));
    EXPECT_EQ(records(result.walk.unnamed_modules), shown_rows(c.unnamed_modules));
    EXPECT_EQ(shown_rows(result.walk.exclusion_rows), shown_rows(c.exclusion_rows));
    // Each row without a module makes exactly one record, so the number of expected records is
    // also the final counter.
    EXPECT_EQ(result.walk.unnamed_module_count,
              static_cast<std::int64_t>(c.unnamed_modules.size()));
  }
}

TEST(WalkRow, FailsWhereAMergeOrARowHasNoDefinedResult) {
  struct Case {
    std::vector<ExportRow> rows;
    std::string message;
  };
  const CellValue a = T("A"), ac = T("a.c"), f = T("f");
  const Case cases[] = {
      {{export_row(f, ac, a, I(1), I(1), I(1), I(1)), export_row(f, ac, a, I(1), M(), I(1), I(1))},
       "export.csv:3: passed test points (column 5) of module \"A\", source \"a.c\" is neither "
       "a whole number nor \"X\", got \"\""},
      {{export_row(f, ac, a, I(1), I(1), T("2"), I(1)),
        export_row(f, ac, a, I(1), I(1), T("12.5"), I(1))},
       "export.csv:3: branch routes (column 7) of module \"A\", source \"a.c\" is neither a "
       "whole number nor \"X\", got \"12.5\""},
      {{export_row(f, M(), a, I(1), I(1), I(1), T("1 2")),
        export_row(f, M(), a, I(1), I(1), I(1), I(1))},
       "export.csv:3: passed branch routes (column 8) of module \"A\", source \"\" cannot be "
       "added to the value of an earlier row, which is neither a whole number nor \"X\", got "
       "\"1 2\""},
      {{export_row(f, ac, a, I(INT64_MAX), I(1), I(1), I(1)),
        export_row(f, ac, a, I(1), I(1), I(1), I(1))},
       "export.csv:3: effective test points (column 4) of module \"A\", source \"a.c\" adds up "
       "beyond the 64-bit range; the sum so far is 9223372036854775807, got \"1\""},
      {{ExportRow{f, ac, a, I(1), I(1), M(), I(1)}},
       "export.csv:2: a row needs at least 8 fields (function, source, module and four "
       "counts), this one has 7"},
  };
  for (const Case& c : cases) {
    WalkResult result;
    walk_all(c.rows, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, c.message);
  }
}

// The walk notes the first count with a fraction, in whatever column and row it stands, and
// only that one; whole reals, text and marks are not noted.
TEST(WalkRow, NotesTheFirstCountWithAFraction) {
  const CellValue a = T("A"), ac = T("a.c"), f = T("f");
  // In the second case the module prints as "" because the note is made before the made-up key
  // replaces the cell, and -1.5 counts as -1, cut toward zero. In the third, 7.25 stands in an
  // earlier column but a later row, so 2.9 keeps the note.
  const struct {
    const char* name;
    std::vector<ExportRow> rows;
    std::string note;
  } cases[] = {
      {"none", {export_row(f, ac, a, R(12.0), I(1), T("12.5"), T("X"))}, ""},
      {"a later row, a later column",
       {export_row(f, ac, a, R(12.0), I(1), I(1), I(1)),
        export_row(f, T("b.c"), M(), I(1), I(1), R(-1.5), R(0.5))},
       "export.csv:3: branch routes (column 7) of module \"\", source \"b.c\" is not a whole "
       "number; the totals and coverages count it as -1, got \"-1.5\""},
      {"the first of two, merged",
       {export_row(f, ac, a, I(10), R(2.9), I(1), I(1)),
        export_row(f, ac, a, R(7.25), I(1), I(1), I(1))},
       "export.csv:2: passed test points (column 5) of module \"A\", source \"a.c\" is not a "
       "whole number; the totals and coverages count it as 2, got \"2.9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WalkResult result;
    walk_all(c.rows, &result);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.walk.first_fraction, c.note);
  }
}

TEST(WalkRow, AFailedMergeLeavesTheRecordAsItWas) {
  WalkResult result;
  walk_all({export_row(T("f"), T("a.c"), T("A"), I(1), I(1), I(1), I(1)),
            export_row(T("f"), T("a.c"), T("A"), I(5), I(5), T("bad"), I(1))},
           &result);
  ASSERT_FALSE(result.ok);
  // The first two counts could be added, giving 6 and 6, before "bad" stops the third. Sums are
  // stored only once all four are known, so the record still shows 1 throughout.
  EXPECT_EQ(records(result.walk.named_modules),
            shown_rows({{T("A"), T("a.c"), I(1), I(1), I(1), I(1)}}));
}

}  // namespace
