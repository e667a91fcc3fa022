/*
 * Pins the JSON text of the report's summary at three levels: escaped strings, single cells by
 * their kind, and counts inside a complete summary. The first two call the public helpers
 * directly. The last writes a whole document to memory and searches it for one row, because the
 * rule for counts is applied only while rows and totals are written.
 */
#include "report/summary_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(SummaryJson, StringsEscapedAsJsonAsks) {
  const struct {
    // A std::string, so that a text can hold a NUL: the case with one passes its length, 9, since
    // a plain literal would end at the NUL.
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

// A text cell stays a quoted string here even when it spells a number, as "10" does; only the
// writing of counts turns it into a number.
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

// A count the export holds as text is a number where it spells one as JSON does and a double
// holds it; otherwise the text it is.
TEST(SummaryJson, CountsReadAsTextByWhatTheySpell) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"10", "10"},
      {"-0", "-0"},
      {"1E+2", "1E+2"},
      {"12345678901234567890123", "12345678901234567890123"},
      {"1.7976931348623157e308", "1.7976931348623157e308"},
      {"1e-400", "1e-400"},  // a reader gets zero, a value all the same
      {"1e400", "\"1e400\""},
      {"-1e400", "\"-1e400\""},
      {"1.8e308", "\"1.8e308\""},
      {"010", "\"010\""},
      {" 10", "\" 10\""},
      {"abc", "\"abc\""},
  };
  // Accepted counts are copied as spelled, so 23 digits come out unrounded. "010" fails on its
  // leading zero and " 10" on its space, while "1.8e308" is well formed but above the largest
  // double.
  for (const auto& c : cases) {
    ExportSummary summary;
    // Three names and four counts: with no cells beyond the counts, the row gets no c0 or c1.
    summary.walk.exclusion_rows.width = 7;
    summary.walk.exclusion_rows.cells = {text_cell("M"), text_cell("a.c"), text_cell("f"),
                                         text_cell(c.text), text_cell("X"), integer_cell(1),
                                         integer_cell(1)};
    std::string json;
    // With no file given, the text is appended to the string when the block is flushed at the end.
    ASSERT_TRUE(write_summary_json(ReportProvenance{}, "r.pdf", ReportKind::exclusions_only,
                                   summary, JsonOutput{nullptr, &json}));
    // The closing brackets are part of the searched text, so the row must be the last thing in the
    // document.
    EXPECT_NE(json.find("\n    {\"module\": \"M\", \"source\": \"a.c\", \"function\": \"f\", "
                        "\"effective_test_points\": " +
                        c.json + ", \"passed_test_points\": \"X\", \"branch_routes\": 1, "
                                 "\"passed_branch_routes\": 1}\n  ]\n}\n"),
              std::string::npos)
        << c.text << "\n" << json;
  }
}

}  // namespace
