// Hostile exports run end to end: the real executable, with the stand-in exporting a file the
// test writes. Each either ends with one clear message, status 1 and no report, or gives a
// report with the right figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "export/export_test_support.h"
#include "report_text.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// The day has to agree with the date in REPORT_SUFFIX and with the "2026/12/15" that the
// header-only case looks for in the report; change them together.
constexpr const char* RUN_TIME_UTC = "2026-12-15 12:00:00";
const std::string REPORT_SUFFIX = "_coverage_mod_all_" + run_date("20261215") + ".pdf";
// Nine quoted column names and a newline. The newline matters: some cases cut it off with substr
// to add columns or another line end. The byte offsets expected below also depend on this text's
// length, 140 bytes in UTF-8 and 107 in CP932 or EUC-JP.
const std::string HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";
// The four counts differ, so a report that mixed up two columns could not show ROW_FIGURES. The
// row is 34 bytes long with its newline, which the expected byte offsets count on.
const std::string ROW = "\"f1\",\"a.c\",\"M\",10,5,50.0,4,2,50.0\n";
// The module table's row for ROW, as pdftotext shows it with blanks squeezed.
const std::string ROW_FIGURES = "M 10 5 4 2 50.0 50.0";

// Turns runs of spaces, line ends and page breaks into one space, so that an expected row is found
// however the text was laid out: " M  10\n5 " becomes "M 10 5".
std::string squeezed(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\f') {
      // A blank is only noted here and written before the next visible character, so leading and
      // trailing blanks leave nothing.
      blank = !out.empty();
    } else {
      if (blank) out += ' ';
      blank = false;
      out += c;
    }
  }
  return out;
}

// Holds what a run left behind as plain values, because the temporary folder belongs to
// run_with_export and is out of scope by the time the checks run.
struct Outcome {
  ProcessResult result;
  std::vector<std::string> entries;  // the working folder afterwards
  std::string report_text;           // squeezed, when a report was written
};

// Runs `covreport 2 <kind> engine.zlcprj` with the stand-in exporting `bytes`.
Outcome run_with_export(const std::string& bytes, const std::string& kind = "m") {
  TempFolder folder;
  // The fixture lies in the working folder itself, which is why "fixture.bin" is in both expected
  // listings.
  write_file(folder.path + "/fixture.bin", bytes);
  CovreportRun run;
  // The kind decides the report's name: REPORT_SUFFIX has the "mod" of kind "m", so the report is
  // looked for under that name alone.
  run.args = {"2", kind, "engine.zlcprj"};
  run.working_folder = folder.path;
  run.utc_time = RUN_TIME_UTC;
  run.environment = {{"ZELCOV_STANDIN_EXPORT", folder.path + "/fixture.bin"}};
  Outcome outcome;
  outcome.result = run_covreport(run);
  outcome.entries = folder_entries(folder.path);
  const std::string report = folder.path + "/engine" + REPORT_SUFFIX;
  // The text stays empty when the run wrote no report or when this machine cannot read one;
  // expect_report skips its text checks in the second case.
  if (file_exists(report) && REPORT_TEXT_READABLE) outcome.report_text = squeezed(report_text(report));
  return outcome;
}

// Compared as a whole and in order, so a leftover temporary file fails the test as surely as an
// unexpected report. The export stays after a refusal.
const std::vector<std::string> NO_REPORT = {"engine.csv", "fixture.bin"};
// Built from REPORT_SUFFIX, which must stay defined above it: variables of one file are
// initialised in the order they are written.
const std::vector<std::string> REPORT = {"engine.csv", "engine" + REPORT_SUFFIX,
                                         "fixture.bin"};

// The error output must equal the message exactly, so a second line or a usage text after it fails
// too.
void expect_failure(const Outcome& outcome, const std::string& message) {
  EXPECT_EQ(outcome.result.status, 1);
  EXPECT_EQ(outcome.result.err, "covreport: error: " + message + "\n");
  EXPECT_EQ(outcome.entries, NO_REPORT);
}

void expect_report(const Outcome& outcome, const std::vector<std::string>& shown) {
  EXPECT_EQ(outcome.result.status, 0) << outcome.result.err;
  EXPECT_EQ(outcome.result.err, "");
  EXPECT_EQ(outcome.entries, REPORT);
  // Without a reader for the report's text, the status, the empty error output and the folder's
  // entries are still checked.
  if (!REPORT_TEXT_READABLE) return;
  for (const std::string& text : shown) {
    // Each text is looked for on its own, so the order of the list does not matter. The failure
    // message is cut to 2000 characters because a report's text can be very long.
    EXPECT_NE(outcome.report_text.find(text), std::string::npos)
        << "missing \"" << text << "\" in: " << outcome.report_text.substr(0, 2000);
  }
}

TEST(HostileExports, RefusedWithOneLocatedMessage) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  const std::string rows = HEADER + ROW;
  const Case cases[] = {
      {"empty file", "", "engine.csv:1: no header line before the end of the file"},
      {"only blank lines", "\n\r\n  \n", "engine.csv:3: no header line before the end of the file"},
      {"undecodable CP932", encoded(rows, "CP932") + "\"f\x82\xff\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n",
       "engine.csv:3: byte 0x82 at byte offset 143 cannot be decoded as CP932 (nor as UTF-8: "
       "line 1, byte 0x8a at byte offset 1; nor as EUC-JP: line 1, byte 0x8a at byte offset 1)"},
      {"undecodable EUC-JP", encoded(rows, "EUC-JP") + "\"f\xa4\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n",
       "engine.csv:3: byte 0xa4 at byte offset 143 cannot be decoded as EUC-JP (nor as UTF-8: "
       "line 1, byte 0xb4 at byte offset 1; nor as CP932: line 1, byte 0xf4 at byte offset 4)"},
      {"undecodable UTF-8", rows + "\"f\xc3\x28\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n",
       "engine.csv:3: byte 0xc3 at byte offset 176 cannot be decoded as UTF-8 (nor as EUC-JP: "
       "line 1, byte 0xe9 at byte offset 1; nor as CP932: line 1, byte 0x86 at byte offset 87)"},
      {"lone surrogate in UTF-16", "\xff\xfe" + encoded(rows, "UTF-16LE") + std::string("\x00\xd8\"\x00", 4),
       "engine.csv:3: byte 0x00 at byte offset 218 cannot be decoded as UTF-16LE (nor as UTF-8: "
       "line 1, byte 0xff at byte offset 0; nor as EUC-JP: line 1, byte 0xff at byte offset 0; "
       "nor as CP932: line 1, byte 0xff at byte offset 0)"},
      {"unterminated quote at the end", rows + "\"f2\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n\"f3,a.c",
       "engine.csv:4: quoted field still open at the end of the file"},
      {"blank count", HEADER + "\"f1\",\"a.c\",\"M\",,5,50.0,4,2,50.0\n",
       "engine.csv: effective test points (column 4) of module \"M\", source \"a.c\" is neither a "
       "whole number nor \"X\", got \"\""},
      {"huge integer", HEADER + "\"f1\",\"a.c\",\"M\",99999999999999999999,5,50.0,4,2,50.0\n",
       "engine.csv:2: integer outside the 64-bit range, got \"99999999999999999999\""},
      {"sum past the 64-bit range",
       HEADER + "\"f1\",\"a.c\",\"M\",9223372036854775807,5,50.0,4,2,50.0\n"
                "\"f2\",\"a.c\",\"M\",1,5,50.0,4,2,50.0\n",
       "engine.csv:3: effective test points (column 4) of module \"M\", source \"a.c\" adds up "
       "beyond the 64-bit range; the sum so far is 9223372036854775807, got \"1\""},
      // Wrapped at 16 characters a line (a 17th m would pass the module cell's room at 10 pt),
      // the name needs 6250 lines: its row would run so far past the page's lower edge that its
      // figures would be lost from the report.
      {"a 100,000-character name", HEADER + "\"f1\",\"a.c\",\"" + std::string(100000, 'm') +
                                       "\",10,5,50.0,4,2,50.0\n",
       "engine.csv: a module name of 100000 characters is too long for a report page: it wraps "
       "into 6250 lines, and a row of more than 55 lines would print its figures below the page; "
       "its first 40 characters, got \"" + std::string(40, 'm') + "\""},
      // The function name of an "X" row makes its exclusion row too tall: the function is named,
      // not the row's module.
      {"a 1,100-character function name", HEADER + "\"Fn_" + std::string(1117, 'f') +
                                              "\",\"a.c\",\"M\",X,X,X,X,X,X\n",
       "engine.csv: a function name of 1120 characters is too long for a report page: it wraps "
       "into 56 lines, and a row of more than 55 lines would print its figures below the page; "
       "its first 40 characters, got \"Fn_" + std::string(37, 'f') + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_failure(run_with_export(c.bytes), c.message);
  }
}

TEST(HostileExports, ReportedWithTheRightFigures) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> shown;
  };
  // The header and the row lose their newline, get the same number of extra fields and end again,
  // so both lines have 10,000 columns and the nine real ones stay first.
  const std::string ten_thousand_columns = [] {
    std::string text = HEADER.substr(0, HEADER.size() - 1);
    // Starts at 9 because the header already has columns 0 to 8; 9 to 9999 adds the other 9991.
    for (int i = 9; i < 10000; ++i) text += ",\"c" + std::to_string(i) + "\"";
    text += "\n" + ROW.substr(0, ROW.size() - 1);
    for (int i = 9; i < 10000; ++i) text += ",1";
    return text + "\n";
  }();
  // Where a second row of 1,1 joins ROW, the module shows 10 + 1 = 11 and 5 + 1 = 6, and C0 is 6 /
  // 11 = 54.5; its branch counts are 0, so C1 stays 2 / 4 = 50.0. Had the odd row been dropped,
  // the figures would still be 10 and 5. The NUL is written \000 so that the 2 after it is not
  // read as part of the escape, and the length 34 keeps the string from ending there. The
  // byte-order mark is a separate literal because the f of f2 would otherwise continue its hex
  // escape.
  const Case cases[] = {
      {"header only", HEADER, {"Coverage data module unit date: 2026/12/15 source: engine.zlcprj"}},
      {"every row an X row",
       HEADER + "\"f1\",\"a.c\",\"M\",X,X,X,X,X,X\n\"f2\",\"b.c\",\"N\",\"X\",\"X\",\"X\",\"X\",\"X\",\"X\"\n",
       {"M X X X X 0 0 N X X X X 0 0", "Exclusion data", "M a.c f1 X X X X N b.c f2 X X X X"}},
      {"10,000 columns", ten_thousand_columns, {ROW_FIGURES}},
      {"a 1 MB field", HEADER + "\"" + std::string(1 << 20, 'f') + "\",\"a.c\",\"M\",10,5,50.0,4,2,50.0\n",
       {ROW_FIGURES}},
      {"a NUL byte in a name", HEADER + "\"f1\",\"a.c\",\"M\",10,5,50.0,4,2,50.0\n" +
                                   std::string("\"f\0002\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n", 34),
       {"M 11 6 4 2 54.5 50.0"}},
      {"a byte-order mark in the middle",
       HEADER + ROW + "\"\xef\xbb\xbf" "f2\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n", {"M 11 6 4 2 54.5 50.0"}},
      {"mixed line ends",
       HEADER.substr(0, HEADER.size() - 1) + "\r\n" + ROW.substr(0, ROW.size() - 1) + "\r" +
           "\"f2\",\"a.c\",\"M\",1,1,100.0,0,0,0.0\n",
       {"M 11 6 4 2 54.5 50.0"}},
      {"a quote inside an unquoted field",
       HEADER + ROW + "f\"2,\"a.c\",\"M\",1,1,100.0,0,0,0.0\n", {"M 11 6 4 2 54.5 50.0"}},
      {"leading zeros", HEADER + "\"f1\",\"a.c\",\"M\",007,005,71.4,004,02,50.0\n",
       {"M 7 5 4 2 71.4 50.0"}},
      // Signs are read as signs; a negative passed total leaves C0 at the module table's 0.
      {"signs", HEADER + "\"f1\",\"a.c\",\"M\",+10,-5,50.0,4,+2,50.0\n", {"M 10 -5 4 2 0 50.0"}},
      {"names with ( ) \\ %", HEADER + "\"f1\",\"a.c\",\"M(1)\\%\",10,5,50.0,4,2,50.0\n",
       {"M(1)\\% 10 5 4 2 50.0 50.0"}},
      // Characters the font has no glyph for print as the geta mark, never as nothing, and
      // are copied as themselves (each such name's span carries its /ActualText).
      {"control characters", HEADER + "\"f1\",\"a.c\",\"M\x01\x1b\",10,5,50.0,4,2,50.0\n",
       {"M\x01\x1b 10 5 4 2 50.0 50.0"}},
      {"emoji", HEADER + "\"f1\",\"a.c\",\"M😀\",10,5,50.0,4,2,50.0\n",
       {"M😀 10 5 4 2 50.0 50.0"}},
      {"CP932's own characters",
       encoded(HEADER + "\"f1\",\"a.c\",\"M①Ⅱ㈱\",10,5,50.0,4,2,50.0\n", "CP932"),
       {"M①Ⅱ㈱ 10 5 4 2 50.0 50.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_report(run_with_export(c.bytes), c.shown);
  }
}

TEST(HostileExports, MillionRowsOfOneModule) {
  std::string bytes = HEADER;
  // A row takes at most 39 bytes, with a six-digit number in its name, so a million rows and the
  // header fit without the string growing again.
  bytes.reserve(40'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    bytes += "\"f" + std::to_string(i) + "\",\"a.c\",\"M\",10,5,50.0,4,2,50.0\n";
  }
  // A million rows of 10, 5, 4 and 2 add up to these totals in a single module row, while the
  // rates stay those of one row: 5 / 10 and 2 / 4.
  expect_report(run_with_export(bytes), {"M 10000000 5000000 4000000 2000000 50.0 50.0"});
}

}  // namespace
