#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_table_read.h"
#include "export/tab_repair.h"
#include "export/export_test_support.h"

namespace {

TEST(TabRepair, SplitsRowsWhoseCellsAreAllTextWithTabs) {
  struct Case {
    std::string_view text;  // an export of one data row, read by the comma rules first
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"h\n\"f1\"\t\"a.c\"\n", {"t:f1", "t:\"a.c\""}},
      {"h\nf1\ta.c\t\t10\t8\n", {"t:f1", "t:a.c", "t:", "t:10", "t:8"}},
      {"h\n\tx\t\t\n", {"t:", "t:x", "t:", "t:"}},
      {"h1,h2\na\tb,c\t d\te\n", {"t:c", "t: d", "t:e"}},  // the last cell alone
      {"h1,h2\n1,a\tb\n", {"i:1", "t:a\tb"}},              // a number: used as read
      {"h1,h2\n,a\tb\n", {"-", "t:a\tb"}},                 // a missing cell: as read
      {"h1,h2\na,b\tc\n", {"t:a", "t:b\tc"}},              // a text without a tab: as read
      {"h1,h2\na\tb\n", {"t:a\tb", "-"}},                  // completed with a missing cell
      {"h\nabc\n", {"t:abc"}},
  };
  for (const Case& c : cases) {
    ExportTable table;
    std::string err;
    ASSERT_TRUE(read_export_table(DecodedExport{"export.csv", std::string(c.text)}, &table, &err))
        << err;
    ExportRow row;
    read_row(table, 0, &row);
    repair_tab_separated_row(&row);
    std::vector<std::string> cells;
    for (const CellValue& cell : row) cells.push_back(describe(cell));
    EXPECT_EQ(cells, c.cells) << c.text;
  }
}

TEST(TabRepair, EmptyRowIsLeftAlone) {
  ExportRow row;
  repair_tab_separated_row(&row);
  EXPECT_TRUE(row.empty());
}

}  // namespace
