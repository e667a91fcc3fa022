#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "export/header_probe.h"
#include "export/export_test_support.h"
#include "support/temp_folder.h"

namespace {

std::string probe(std::string_view text) {
  std::string out;
  probe_header(DecodedExport{"export.csv", std::string(text)}, &out);
  return out;
}

std::string non_header_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "non header\n";
  return lines;
}

TEST(HeaderProbe, PrintsOneLinePerFieldBeforeAKnownQuotedName) {
  struct Case {
    std::string_view text;
    int lines;
  };
  const Case cases[] = {
      {"\"関数\",\"ソース\",\"モジュール\"\nf1,a.c,ModA\n", 0},
      {"a,b,\"モジュール\",c\n", 2},
      {"a,b,\"通過(計算対象)\"", 2},
      {"a,b,\"C1(有効)\"\r\n", 2},
      {"1,2,3,4,5,6,7,8,9\n", 9},
      {"関数,ソース,モジュール\n", 3},                  // unquoted names are not recognised
      {"\"通過（計算対象）\",\"C0\"\n", 1},                 // full-width parentheses differ
      {" \"関数\",\"ソース\"\n", 1},                     // a blank before the quote
      {"\"関数\" ,x\n", 2},                              // and after it
      {"\"関数\"\t\"ソース\"\t\"モジュール\"\n", 1},       // tab-separated: one piece
      {"\n\"関数\"\nx,y\n", 1},                          // a blank first line is probed
      {"\"関数\"\n\nx,y\n", 0},
      {"#comment\n#a,b,c\n\"関数\",x\n", 0},
      {"#comment\r\nx,\"C1\"\r\n", 1},
      {"#comment\rx,y,\"C0\"\r", 2},                      // CR line ends
      {"#only\n#comments\n", 0},
      {"", 0},
      {"a,\n\"関数\"\n", 2},                             // the empty piece after a comma
      {"a, b,\"関数\"\"\n", 3},                          // nothing is unquoted or trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(probe(c.text), non_header_lines(c.lines)) << c.text;
  }
}

TEST(HeaderProbe, ByteOrderMarkDoesNotHideTheFirstName) {
  TempFolder directory;
  const std::string path =
      directory.write("export.csv", "\xEF\xBB\xBF\"関数\",\"ソース\"\r\nf1,a.c\r\n");
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  ASSERT_TRUE(decode_export(path, "export.csv", &decoded, &encoding, &err)) << err;
  std::string out;
  probe_header(decoded, &out);
  EXPECT_EQ(out, "");
}

}  // namespace
