/*
 * Checks the search for a row too tall for a page and the message that reports it. The first test
 * feeds bare line counts to the search. The second builds a real row from names and takes its line
 * count from the wrapping code, then passes that count to both functions, so the expected texts
 * also depend on the layouts' column widths and font size.
 */
#include "report/row_fit.h"

#include <gtest/gtest.h>

#include "report/name_wrapping.h"
#include "summary/cell_rows.h"

namespace {

// The tallest row wins over the first one past the limit: in the last case row 0 is already too
// tall at 56 lines, but row 2 with 70 is returned, and its equal, row 3, is not.
TEST(RowBeyondPage, RowsUpToTheLimitFitAndTheFirstTallestIsFound) {
  struct Case {
    std::vector<std::uint32_t> counts;
    std::optional<std::size_t> row;  // nullopt: the rows fit
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{1, MAX_ROW_LINES, 3}, std::nullopt},
      {{1, MAX_ROW_LINES + 1, 3}, 1},
      {{MAX_ROW_LINES + 1, 1, 70, 70}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.counts));
    EXPECT_EQ(row_beyond_page(c.counts), c.row);
  }
}

// The message names the column of the name that makes the row too tall, however the other
// names of the row stand, with the name's length and its first forty characters.
TEST(RowBeyondPage, TheMessageNamesTheTallNameAndItsFirstCharacters) {
  // 500 pairs make 1000 characters of three bytes each, so the expected excerpt of 40 characters
  // is cut at byte 120.
  const std::string japanese_source = [] {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "制御";
    return text;
  }();
  struct Case {
    const ReportLayout& layout;
    std::vector<std::string> names;
    std::string err;
  };
  const Case cases[] = {
      {exclusion_layout(),
       {"M", "a.c", "Fn_" + std::string(1117, 'f')},
       "export.csv: a function name of 1120 characters is too long for a report page: it wraps "
       "into 56 lines, and a row of more than 55 lines would print its figures below the page; "
       "its first 40 characters, got \"Fn_fffffffffffffffffffffffffffffffffffff\""},
      {exclusion_layout(),
       {"M", japanese_source, "Fn_" + std::string(1117, 'f')},
       "export.csv: a source name of 1000 characters is too long for a report page: it wraps "
       "into 91 lines, and a row of more than 55 lines would print its figures below the page; "
       "its first 40 characters, got \"" + japanese_source.substr(0, 40 * 3) + "\""},
      {source_layout(),
       {std::string(1000, 'm'), "a.c"},
       "export.csv: a module name of 1000 characters is too long for a report page: it wraps "
       "into 59 lines, and a row of more than 55 lines would print its figures below the page; "
       "its first 40 characters, got \"" + std::string(40, 'm') + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    CellRows rows;
    std::vector<CellValue> cells;
    for (const std::string& name : c.names) cells.push_back(text_cell(name));
    append_row(&rows, cells);
    const std::uint32_t lines = row_line_count(c.layout, row_cells(rows, 0));
    // The one-line row in front makes the expected index 1, so a result of 0 cannot pass by
    // chance.
    ASSERT_EQ(row_beyond_page({1, lines}), 1u);
    EXPECT_EQ(row_beyond_page_error(c.layout, row_cells(rows, 0), lines, "export.csv"), c.err);
  }
}

}  // namespace
