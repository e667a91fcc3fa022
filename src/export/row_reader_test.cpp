#include "export/row_reader.h"
#include "export/export_table_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_test_support.h"

namespace {

struct Reading {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> lines;
  std::string err;
  std::size_t slots = 0;
};

// The table read with or without its cells kept, its rows taken in order by read_next_row().
Reading read(std::string_view text, bool lean) {
  Reading reading;
  ExportTable table;
  const DecodedExport decoded{"export.csv", std::string(text)};
  const bool ok = lean ? read_export_table_lean(decoded, &table, &reading.err)
                       : read_export_table(decoded, &table, &reading.err);
  if (!ok) return reading;
  reading.slots = table.slots.size();
  RowReader reader;
  ExportRow row;
  for (std::size_t r = 0; read_next_row(table, &reader, &row); ++r) {
    std::vector<std::string> cells;
    for (const CellValue& cell : row) cells.push_back(describe(cell));
    reading.rows.push_back(cells);
    reading.lines.push_back(row_line(table, r));
  }
  return reading;
}

// A lean table reads back the rows, lines and messages of a table that keeps its cells, while
// keeping no cells itself; the cases cover every way a value is written or rewritten.
TEST(RowReader, LeanTableReadsTheSameRowsAndMessages) {
  const std::string_view texts[] = {
      "h1,h2,h3,h4,h5,h6,h7,h8,h9\r\nf1,a.c,ModA,10,8,80.0,4,3,75.0\r\nf2,b.c,,X,X,X,X,X,X\r\n",
      "f,s,m\n\"x,y\",\"\",z\nf2,,\n\n  \nf3,s\n",
      "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n\"two\r\nlines\",\"ab\"cd\nplain,\"q\" \n",
      "a,b,c\n1,,2.5\n,3,\n4,5,6\n",
      "a\tb\tc\n\"x\ty\tz\"\n",
      "関数,ソース\n初期化,制御.c\n",
      "a,b\n1,99999999999999999999\n2,3\n",
      "a,b\n1,2\n1,2,3\n",
      "a,b\n\"open,2\n",
      "",
      "a,b\n",
  };
  for (std::string_view text : texts) {
    const Reading kept = read(text, false);
    const Reading lean = read(text, true);
    EXPECT_EQ(lean.err, kept.err) << text;
    EXPECT_EQ(lean.rows, kept.rows) << text;
    EXPECT_EQ(lean.lines, kept.lines) << text;
    EXPECT_EQ(lean.slots, 0u) << text;
  }
  // The cases above reach both the rows and the messages.
  EXPECT_EQ(read(texts[0], true).rows.size(), 2u);
  EXPECT_EQ(read(texts[6], true).err,
            "export.csv:2: integer outside the 64-bit range, got \"99999999999999999999\"");
}

}  // namespace
