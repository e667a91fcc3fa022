#include "report/row_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(RowsFitOnPage, RowsUpToTheLimitFitAndATallerOneIsNamed) {
  struct Case {
    std::vector<std::uint32_t> counts;
    std::string err;  // empty: the rows fit
  };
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
    const std::string names[] = {"name0", "name1\nwrapped", "name2\nwrapped", "name3"};
    for (std::size_t i = 0; i < c.counts.size(); ++i) append_row(&rows, {text_cell(names[i])});
    std::string err;
    EXPECT_EQ(rows_fit_on_page(module_layout(), rows, c.counts, "export.csv", &err),
              c.err.empty());
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
