/*
 * Feeds lists of line counts to row_beyond_page and, where it names a row, checks the full message
 * built for that row. The literal 55 and 56 in the messages also pin the value of MAX_ROW_LINES.
 */
#include "report/row_fit.h"

#include <gtest/gtest.h>

#include "summary/cell_rows.h"

namespace {

TEST(RowBeyondPage, RowsUpToTheLimitFitAndATallerOneIsNamed) {
  struct Case {
    std::vector<std::uint32_t> counts;
    std::string err;  // empty: the rows fit
  };
  // A row exactly at the limit fits. In the last case row 0 is already too tall, yet row 2 is
  // named, being the first of the two tallest.
  const Case cases[] = {
      {{}, ""},
      {{1, MAX_ROW_LINES, 3}, ""},
      {{1, MAX_ROW_LINES + 1, 3},
       "export.csv: a row of 56 lines would print its figures below the page; a report page "
       "shows the figures of rows of at most 55 lines, got \"name1\""},
      {{MAX_ROW_LINES + 1, 1, 70, 70},
       "export.csv: a row of 70 lines would print its figures below the page; a report page "
       "shows the figures of rows of at most 55 lines, got \"name2\""},
  };
  for (const Case& c : cases) {
    CellRows rows;
    // The names in the middle have a second line, which must not appear in the message.
    const std::string names[] = {"name0", "name1\nwrapped", "name2\nwrapped", "name3"};
    for (std::size_t i = 0; i < c.counts.size(); ++i) append_row(&rows, {text_cell(names[i])});
    const std::optional<std::size_t> row = row_beyond_page(c.counts);
    ASSERT_EQ(row.has_value(), !c.err.empty());
    if (row) {
      EXPECT_EQ(row_beyond_page_error(module_layout(), row_cells(rows, *row), c.counts[*row],
                                      "export.csv"),
                c.err);
    }
  }
}

}  // namespace
