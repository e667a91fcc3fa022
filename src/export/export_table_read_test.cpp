/*
 * Runs small exports given as literals through read_export_table() and compares the outcome with
 * tables of expected cells, row lines and error messages. Each text is read into a table whose
 * cells are turned into strings with a kind prefix: `i:` integer, `r:` real, `t:` text, and a bare
 * `-` for a missing cell. Successful cases share one checking function; malformed ones compare
 * only the message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_table_read.h"
#include "export/export_test_support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// `rows` and `lines` run in parallel, one entry per data row. Both stay empty when reading fails,
// and `err` stays empty when it succeeds.
struct ReadResult {
  Rows rows;
  std::vector<std::size_t> lines;
  std::string err;
};

ReadResult read(std::string_view text) {
  ReadResult result;
  ExportTable table;
  if (!read_export_table(DecodedExport{"export.csv", std::string(text)}, &table, &result.err)) {
    return result;
  }
  ExportRow row;
  for (std::size_t r = 0; r < row_count(table); ++r) {
    read_row(table, r, &row);
    // Text cells view the table's buffer, which ends with this function, so they are turned into
    // strings here.
    std::vector<std::string> cells;
    for (const CellValue& cell : row) cells.push_back(describe(cell));
    result.rows.push_back(cells);
    result.lines.push_back(row_line(table, r));
  }
  return result;
}

struct ReaderCase {
  std::string_view label;
  std::string_view text;
  Rows rows;
  std::vector<std::size_t> lines;
};

void check(const ReaderCase& c) {
  // Tells a failed read from an export that has no rows: for the header-only case both give empty
  // `rows` and `lines`.
  const ReadResult result = read(c.text);
  EXPECT_EQ(result.err, "") << c.label;
  EXPECT_EQ(result.rows, c.rows) << c.label;
  EXPECT_EQ(result.lines, c.lines) << c.label;
}

TEST(ExportReader, Records) {
  const ReaderCase cases[] = {
      {"one row of every usual kind",
       "h1,h2,h3,h4,h5,h6,h7,h8,h9\nf1,a.c,ModA,10,8,80.0,4,3,75.0\n",
       {{"t:f1", "t:a.c", "t:ModA", "i:10", "i:8", "r:80.0", "i:4", "i:3", "r:75.0"}}, {2}},
      {"a quoted comma, a quoted empty field, an empty module", "f,s,m\n\"x,y\",\"\",z\nf2,,\n",
       {{"t:x,y", "-", "t:z"}, {"t:f2", "-", "-"}}, {2, 3}},
      {"a module of one blank is text", "f,s,m\nf1,a.c, \n", {{"t:f1", "t:a.c", "t: "}}, {2}},
      {"doubled quotes", "a,b\n\"say \"\"hi\"\"\",\"\"\"\"\n", {{"t:say \"hi\"", "t:\""}}, {2}},
      {"characters after the closing quote are kept",
       "a,b,c\n\"ab\"cd,\"ab\" ,\"a\"b\"c\n", {{"t:abcd", "t:ab ", "t:ab\"c"}}, {2}},
      {"a quote inside an unquoted field is ordinary", "a,b\nab\"c,x\"\"\n",
       {{"t:ab\"c", "t:x\"\""}}, {2}},
      {"line breaks inside quotes, numbered by physical line",
       "a,b\n\"l1\nl2\",2\nx,3\n", {{"t:l1\nl2", "i:2"}, {"t:x", "i:3"}}, {2, 4}},
      {"CR LF and CR inside quotes read as line feeds",
       "a,b\r\n\"l1\r\nl2\rl3\",2\r\nx,3\r\n", {{"t:l1\nl2\nl3", "i:2"}, {"t:x", "i:3"}}, {2, 5}},
      {"blank lines inside quotes belong to the value", "a\n\"x\n\n \t\ny\"\n",
       {{"t:x\n\n \t\ny"}}, {2}},
      {"blank and blank-only lines make no row and are never the header",
       "\n \t\nh1,h2\n\n1,2\n\t \n   \n3,4\n  ", {{"i:1", "i:2"}, {"i:3", "i:4"}}, {5, 8}},
      {"CR line ends and no final line end", "a,b\r1,2\r\r3,4", {{"i:1", "i:2"}, {"i:3", "i:4"}},
       {2, 4}},
      {"lines starting with # are ordinary", "#h\n#x\n", {{"t:#x"}}, {2}},
      {"a header spanning lines", "\"h\n1\",h2\n1,2\n", {{"i:1", "i:2"}}, {3}},
      {"header only", "f,s,m\r\n\r\n", {}, {}},
      {"a trailing comma is one more empty field", "a,b\n1,\n", {{"i:1", "-"}}, {2}},
      {"a blank line inside a record ends it; the rest starts a new one",
       "a,b\n1\n\n2,3\n", {{"i:1", "-"}, {"i:2", "r:3.0"}}, {2, 4}},
  };
  for (const ReaderCase& c : cases) check(c);
}

// A column's kind is settled over all its rows, so a cell's expected form can depend on another
// row. An empty field makes an integer column real, because only real and text slots can mark a
// missing cell: `2` above an empty field becomes `r:2.0`. One `X` makes the column text and `1.0`
// keeps its characters. 99999999999999999999 is accepted as `r:1e+20` only because 1.5 in the same
// column makes it real.
TEST(ExportReader, ColumnTyping) {
  const ReaderCase cases[] = {
      {"integer literals with white space, signs and leading zeros",
       "a,b,c,d\n 12 ,+12,012,-9223372036854775808\n\"7\",\t3\t,-0,9223372036854775807\n",
       {{"i:12", "i:12", "i:12", "i:-9223372036854775808"},
        {"i:7", "i:3", "i:0", "i:9223372036854775807"}},
       {2, 3}},
      {"one empty field turns an integer column real", "a,b\n1,2\n3,\n",
       {{"i:1", "r:2.0"}, {"i:3", "-"}}, {2, 3}},
      {"so does a record that stops short", "a,b,c\n1,2,3\n4\n",
       {{"i:1", "r:2.0", "r:3.0"}, {"i:4", "-", "-"}}, {2, 3}},
      {"an all-missing column is real", "a,b\n1,\n2,\"\"\n", {{"i:1", "-"}, {"i:2", "-"}}, {2, 3}},
      {"decimal literals read to the nearest double",
       "a,b,c,d\n1,0.1,1e3, .5 \n1.5,-2,5.,1E-2\n",
       {{"r:1.0", "r:0.1", "r:1000.0", "r:0.5"}, {"r:1.5", "r:-2.0", "r:5.0", "r:0.01"}},
       {2, 3}},
      {"a huge decimal is infinite, a huge integer among decimals is read as a double",
       "a,b\n1e999,99999999999999999999\n1,1.5\n", {{"r:inf", "r:1e+20"}, {"r:1.0", "r:1.5"}},
       {2, 3}},
      {"one X makes a count column text, digits kept as written", "a,b\n12,1.0\nX,X\n",
       {{"t:12", "t:1.0"}, {"t:X", "t:X"}}, {2, 3}},
      {"so does one field of a blank, while empty fields stay missing", "a,b\n 12,x\n ,y\n,z\n",
       {{"t: 12", "t:x"}, {"t: ", "t:y"}, {"-", "t:z"}}, {2, 3, 4}},
      {"words and forms that are not decimal literals are text",
       "a,b,c,d,e,f,g,h,i\n1,1,1,1,1,1,1,1,1\ninf,nan,NA,true,0x10,1e,1.2.3,1 2,\xE3\x80\x80" "1\n",
       {{"t:1", "t:1", "t:1", "t:1", "t:1", "t:1", "t:1", "t:1", "t:1"},
        {"t:inf", "t:nan", "t:NA", "t:true", "t:0x10", "t:1e", "t:1.2.3", "t:1 2",
         "t:\xE3\x80\x80" "1"}},
       {2, 3}},
  };
  for (const ReaderCase& c : cases) check(c);
}

TEST(ExportReader, MalformedExportsAreLocatedErrors) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "export.csv:1: no header line before the end of the file"},
      {"\n \r\n\t\n", "export.csv:3: no header line before the end of the file"},
      {"a,b\n1,\"open\n2,3\n", "export.csv:2: quoted field still open at the end of the file"},
      {"a,b\n1,\"x\"\"", "export.csv:2: quoted field still open at the end of the file"},
      {"a,b\n1,2\n1,2,3\n", "export.csv:3: record has more than the header's 2 fields"},
      {"a,b\n1,2\n\"x\ny\",2,\n", "export.csv:3: record has more than the header's 2 fields"},
      {"a,b\n1,99999999999999999999\n",
       "export.csv:2: integer outside the 64-bit range, got \"99999999999999999999\""},
      {"a,b\n1,\n2, -9223372036854775809\n",
       "export.csv:3: integer outside the 64-bit range, got \" -9223372036854775809\""},
      {"a,b\n1,2\n\n1,9223372036854775808\n9223372036854775808,1\n",
       "export.csv:4: integer outside the 64-bit range, got \"9223372036854775808\""},
  };
  for (const Case& c : cases) {
    // The whole message is compared, so the export name, the line and the quoted value, with its
    // leading blank, are all fixed.
    EXPECT_EQ(read(c.text).err, c.message) << c.text;
  }
}

}  // namespace
