// The whole run on small exports: the stand-in exports a fixture, covreport writes the report,
// and the report is checked with the tools a reader's machine has (qpdf, pdffonts, pdfinfo,
// pdftotext).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/pdf_info.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* RUN_TIME_UTC = "2026-12-15 12:00:00";
constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";

// A project of a few modules, in code page 932 as the tool writes it: merged sources, a row
// without module, a Japanese module, a vendor character (①), an "X" row and wrapped names.
std::string cp932_export(const TempFolder& folder) {
  const std::string utf8 = std::string(HEADER) +
                           "\"f1\",\"a.c\",\"ModA\",10,8,80.0,4,3,75.0\r\n"
                           "\"f2\",\"a.c\",\"ModA\",6,4,66.7,2,2,100.0\r\n"
                           "\"f3\",\"b.c\",\"ModA\",3,2,66.7,0,0,0.0\r\n"
                           "\"初期化\",\"ソース①.c\",\"制御部\",80,23,28.8,X,X,X\r\n"
                           "\"g1\",\"c.c\",,5,5,100.0,2,1,50.0\r\n"
                           "\"Long_Function_Name_Exceeding_Twenty\",\"d.c\",\"ModA\",X,X,X,X,X,X\r\n";
  const std::string utf8_path = folder.path + "/fixture.utf8";
  write_file(utf8_path, utf8);
  const std::string path = folder.path + "/fixture.csv";
  const ProcessResult converted =
      run_command("iconv -f UTF-8 -t CP932 '" + utf8_path + "' -o '" + path + "'");
  EXPECT_EQ(converted.status, 0) << converted.err;
  return path;
}

ProcessResult run_on(const TempFolder& folder, const std::string& fixture,
                     std::vector<std::string> args) {
  CovreportRun run;
  run.args = std::move(args);
  run.working_folder = folder.path;
  run.utc_time = RUN_TIME_UTC;
  run.environment = {{"ZELCOV_STANDIN_EXPORT", fixture}};
  return run_covreport(run);
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The report's text, one line per table row, with runs of blanks made single.
std::vector<std::string> text_lines(const std::string& pdf) {
  const ProcessResult text = run_command("pdftotext -layout " + quoted(pdf) + " -");
  std::vector<std::string> lines;
  std::istringstream in(text.out);
  for (std::string line; std::getline(in, line);) {
    line = std::regex_replace(line, std::regex("\\s+"), " ");
    line = std::regex_replace(line, std::regex("^ | $|\\f"), "");
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& expected) {
  return std::find(lines.begin(), lines.end(), expected) != lines.end();
}

// The checks every report must pass: a clean structure, the one non-embedded CID font through
// UniJIS-UCS2-H, landscape A4.
void expect_sound_pdf(const std::string& pdf) {
  const ProcessResult check = run_command("qpdf --check " + quoted(pdf));
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos);
  const ProcessResult fonts = run_command("pdffonts " + quoted(pdf));
  EXPECT_TRUE(std::regex_search(
      fonts.out, std::regex("HeiseiKakuGo-W5-UniJIS-UCS2-H\\s+CID Type 0\\s+UniJIS-UCS2-H\\s+no")))
      << fonts.out;
  const PdfInfo info = read_pdf_info(pdf);
  EXPECT_NE(info.text.find("841.89 x 595.276 pts (A4)"), std::string::npos) << info.text;
}

TEST(ReportEndToEnd, ReportKindsOnACodePage932Export) {
  struct Case {
    std::string kind;
    std::string file;
    int pages;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"s",
       "engine_coverage_src_all_20261215.pdf",
       2,
       {"Coverage data source unit", "date: 2026/12/15", "source: engine.zlcprj",
        "ModA a.c 16 12 6 5 75.0 83.3", "b.c 3 2 0 0 66.7 0.0", "d.c X X X X 0.0 0.0",
        "制御部 ソース①.c 80 23 X X 28.8 0.0", "- c.c 5 5 2 1 100.0 50.0", "Exclusion data",
        "制御部 ソース①.c 初期化 80 23 X X"}},
      {"m",
       "engine_coverage_mod_all_20261215.pdf",
       2,
       {"Coverage data module unit", "ModA 19 14 6 5 73.7 83.3", "制御部 80 23 X X 28.8 0",
        "- 5 5 2 1 100.0 50.0", "Exclusion data"}},
      {"other", "engine_coverage_all_20261215.pdf", 1, {"Exclusion data", "source: engine.zlcprj"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TempFolder folder;
    const ProcessResult result =
        run_on(folder, cp932_export(folder), {"2", c.kind, "C:\\work\\engine.zlcprj"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string pdf = folder.path + "/" + c.file;
    ASSERT_TRUE(file_exists(pdf));
    expect_sound_pdf(pdf);
    EXPECT_EQ(page_count(pdf), c.pages);
    const std::vector<std::string> lines = text_lines(pdf);
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(has_line(lines, line)) << "missing line: " << line;
    }
  }
}

TEST(ReportEndToEnd, WrappedNamesAndCharactersTheFontLacks) {
  TempFolder folder;
  // UTF-8: Hangul and an emoji have no glyph in the font; a backslash and parentheses must
  // not break the file.
  const std::string fixture = folder.path + "/fixture.csv";
  write_file(fixture, std::string(HEADER) +
                          "\"f(1)\\\",\"한글.c\",\"Mod😀\",X,1,0,1,1,100\r\n"
                          "\"f2\",\"Source_File_Name_Of_Fortyfive_Characters_.c\","
                          "\"Module_Of_Thirty_Characters__\",4,3,75.0,2,1,50.0\r\n");
  const ProcessResult result = run_on(folder, fixture, {"2", "s", "unicode.zlcprj"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string pdf = folder.path + "/unicode_coverage_src_all_20261215.pdf";
  expect_sound_pdf(pdf);
  // Drawn as the geta mark, and copied as they are: pdftotext takes each span's /ActualText.
  const std::vector<std::string> lines = text_lines(pdf);
  EXPECT_TRUE(has_line(lines, "Mod😀 한글.c X 1 1 1 0.0 100.0"));
  EXPECT_TRUE(has_line(lines, "Mod😀 한글.c f(1)\\ X 1 1 1"));
  // The 30-character module wraps after 22, the 45-character source after 20 and 40; the
  // two-line module block is centred beside the three-line source block.
  for (const char* line : {"Source_File_Name_Of_", "Module_Of_Thirty_Chara",
                           "Fortyfive_Characters 4 3 2 1 75.0 50.0", "cters__", "_.c"}) {
    EXPECT_TRUE(has_line(lines, line)) << "missing line: " << line;
  }
}

TEST(ReportEndToEnd, ARowOfThirtyLinesStandsAloneOnItsPage) {
  TempFolder folder;
  const std::string fixture = folder.path + "/fixture.csv";
  // 22 n fit on a line of the module cell, so the name takes 30 lines.
  write_file(fixture, std::string(HEADER) + "f1,a.c,First,1,1,100,1,1,100\r\n" +
                          "f2,b.c," + std::string(30 * 22, 'n') + ",1,1,100,1,1,100\r\n" +
                          "f3,c.c,Last,1,1,100,1,1,100\r\n");
  const ProcessResult result = run_on(folder, fixture, {"2", "m", "tall.zlcprj"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string pdf = folder.path + "/tall_coverage_mod_all_20261215.pdf";
  expect_sound_pdf(pdf);
  EXPECT_EQ(page_count(pdf), 3);
}

TEST(ReportEndToEnd, AnEarlierReportIsReplacedOnlyByACompleteOne) {
  TempFolder folder;
  const std::string report = folder.path + "/engine_coverage_src_all_20261215.pdf";
  const std::string bad = folder.path + "/bad.csv";
  write_file(bad, std::string(HEADER) + "\"f1,a.c,ModA,1,1,100,1,1,100\r\n");
  write_file(report, "an earlier report");

  const ProcessResult failed = run_on(folder, bad, {"2", "s", "engine.zlcprj"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            "covreport: error: engine.csv:2: quoted field still open at the end of the file\n");
  EXPECT_EQ(read_file(report), "an earlier report");
  EXPECT_EQ(folder_entries(folder.path),
            (std::vector<std::string>{"bad.csv", "engine.csv", "engine_coverage_src_all_20261215.pdf"}));

  const ProcessResult succeeded = run_on(folder, cp932_export(folder), {"2", "s", "engine.zlcprj"});
  EXPECT_EQ(succeeded.status, 0) << succeeded.err;
  expect_sound_pdf(report);
  const std::string first = read_file(report);
  EXPECT_EQ(first.rfind("%PDF-", 0), 0u);
  // The same export on the same day gives the same bytes.
  EXPECT_EQ(run_on(folder, cp932_export(folder), {"2", "s", "engine.zlcprj"}).status, 0);
  EXPECT_EQ(read_file(report), first);
}

}  // namespace
