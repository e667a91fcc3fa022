#include "report/summary_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(SummaryJson, StringsEscapedAsJsonAsks) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"", "\"\""},
      {"engine.c", "\"engine.c\""},
      {"ブレーキ制御.c", "\"ブレーキ制御.c\""},
      {"a \"q\" \\ b", "\"a \\\"q\\\" \\\\ b\""},
      {"line\nbreak\ttab\rcr", "\"line\\nbreak\\ttab\\rcr\""},
      {std::string("nul\0bell\x07", 9) + "\x1f", "\"nul\\u0000bell\\u0007\\u001f\""},
      {"\x7f/", "\"\x7f/\""},
      // A Linux file name's bytes that are not UTF-8 become U+FFFD, one for each ill-formed
      // sequence.
      {"bad\xff\xfe.csv", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD.csv\""},
      {"\xEF\xBF\xBD\xF0\xA0\xAE\xB7", "\"\xEF\xBF\xBD\xF0\xA0\xAE\xB7\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_string(c.text), c.json) << c.text;
  }
}

TEST(SummaryJson, CellsByTheirKind) {
  const struct {
    CellValue cell;
    std::string json;
  } cases[] = {
      {integer_cell(-1), "-1"},
      {integer_cell(9223372036854775807), "9223372036854775807"},
      {real_cell(12.0), "12.0"},
      {real_cell(74.1), "74.1"},
      {real_cell(1e20), "1e+20"},
      {real_cell(std::numeric_limits<double>::infinity()), "\"inf\""},
      {text_cell("X"), "\"X\""},
      {text_cell("10"), "\"10\""},
      {missing_cell(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_value(c.cell), c.json) << c.json;
  }
}

}  // namespace
