// Reports written from an export's text: what the pages show, how they are cut, and what a
// failed run leaves behind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "run/command_line.h"
#include "run/file_names.h"
#include "run/report_pipeline.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/pdf_info.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* HEADER =
    "Function,Source,Module,EffectiveTP,PassedTP,C0,Branch,PassedBranch,C1\n";

// The first string goes into report file names and the second onto the pages, which lets the cases
// spell both out. The PDF and XMP stamps stay empty.
const RunDates DATES{"20261215", "2026/12/15"};

// `project` may carry a folder, as in "missing/engine.zlcprj", which moves the report's path into
// that folder.
RunSettings test_settings(const std::string& kind, const std::string& project = "engine.zlcprj") {
  RunSettings settings;
  settings.report_kind = report_kind_from_argument(kind);
  settings.project_file_name = project;
  settings.export_csv_name = "export.csv";
  return settings;
}

// Reads the CSV text as the export, from a folder of its own, and writes its report in the
// current folder.
bool make_from_csv(const RunSettings& settings, const std::string& csv, std::string* err) {
  // Kept apart from the working folder, so that a listing of that folder shows what the run itself
  // left there.
  const TempFolder exports;
  ReportJob job = report_job(settings, DATES);
  job.export_path = exports.write(settings.export_csv_name, csv);
  DrawnReport drawn = draw_in_sequence(job);
  *err = drawn.outcome.err;
  // Saving is tried only after the drawing succeeded, so an export that cannot be drawn never
  // reaches the file on disk. From here on a message comes from save_document.
  return drawn.outcome.ok && save_document(&drawn.document, err);
}

// `after` holds arguments that must follow the file, such as the "-" that sends pdftotext's text
// to standard output. The quotes keep the shell from splitting or interpreting the name, which
// therefore must not contain a single quote itself.
std::string tool_output(const std::string& command, const std::string& file,
                        const std::string& after = "") {
  const ProcessResult run = run_command(command + " '" + file + "' " + after);
  // Not an ASSERT, which cannot be used in a function that returns a value; the output is returned
  // even when the tool failed.
  EXPECT_EQ(run.status, 0) << command << ": " << run.out << run.err;
  return run.out;
}

// The page count of a report whose pages must all be landscape A4.
int a4_page_count(const std::string& file) {
  const PdfInfo info = read_pdf_info(file);
  EXPECT_EQ(info.status, 0) << "pdfinfo: " << info.text;
  // A4 on its side: 297 mm / 25.4 * 72 = 841.89 points wide, and 210 mm gives 595.276 points high.
  EXPECT_NE(info.text.find("Page size:       841.89 x 595.276 pts (A4)"), std::string::npos)
      << info.text;
  return info.pages;
}

// The text of each page as pdftotext extracts it, blanks and line ends squeezed to one blank.
std::vector<std::string> page_texts(const std::string& file) {
  const std::string text = tool_output("pdftotext -raw", file, "-");
  // Starts with one page, as a form feed ends a page rather than starting one. "A  B\n\fC\f"
  // becomes "A B", "C" and an empty entry, which is dropped at the end.
  std::vector<std::string> pages(1);
  bool blank = false;
  for (char c : text) {
    if (c == '\f') {
      pages.emplace_back();
      blank = false;
    } else if (c == ' ' || c == '\n') {
      // A blank is only remembered here and written before the next visible character, so a page's
      // text neither starts nor ends with one.
      blank = !pages.back().empty();
    } else {
      if (blank) pages.back() += ' ';
      blank = false;
      pages.back() += c;
    }
  }
  // Removes just the entry opened by the last form feed; a last page without text would still be
  // counted.
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

// The fields of pdffonts' line for the font.
std::vector<std::string> font_fields(const std::string& file) {
  std::istringstream lines(tool_output("pdffonts", file));
  std::vector<std::string> fields;
  for (std::string line; std::getline(lines, line);) {
    // Skips pdffonts' heading and rule lines. A font of another name is skipped too and does not
    // show in the result.
    if (!line.starts_with("HeiseiKakuGo")) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) fields.push_back(word);
  }
  return fields;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each case runs from CSV text to the PDF as outside tools read it. In the first, ModA sums to 10
// + 10 = 20 effective and 5 + 10 = 15 passed points, so C0 is 75.0; the X branches of f2 add
// nothing to 4 and 3, and f2 is listed again as an exclusion.
TEST(ReportWriting, WritesSummaryAndExclusionPagesTheToolsAccept) {
  const struct {
    const char* name;
    // "m" gives module pages and "s" source pages, with exclusion pages after them where there are
    // exclusions; "x" stands for a kind that is neither.
    const char* kind;
    std::string csv;
    const char* file;
    std::vector<std::vector<std::string>> page_parts;  // texts each page must show
  } cases[] = {
      {"module report with an exclusion",
       "m",
       std::string(HEADER) + "f1,a.c,ModA,10,5,50.0,4,3,75.0\n"
                             "f2,b.c,ModA,10,10,100.0,X,X,0\n"
                             "f3,c.c,,80,23,28.75,0,0,0\n",
       "engine_coverage_mod_all_20261215.pdf",
       {{"Coverage data module unit", "date: 2026/12/15", "source: engine.zlcprj",
         "Module Effective TP Execution (Calculation target)", "ModA 20 15 4 3 75.0 75.0",
         "- 80 23 0 0 28.8 0"},
        {"Exclusion data", "Function", "ModA b.c f2 10 10 X X"}}},
      {"source report in Japanese, vendor and unmappable characters",
       "s",
       std::string(HEADER) + "関数,ソース(1).c,モジュール①,3,2,66.7,0,0,0\n"
                             "f,髙橋\\x.c,한,1,1,100,0,0,0\n"
                             "g,\xF0\x9F\x98\x80.c,ModB,X,1,0,1,1,100\n",
       "engine_coverage_src_all_20261215.pdf",
       {{"Coverage data source unit", "モジュール① ソース(1).c 3 2 0 0 66.7 0.0",
         // Drawn as the geta mark, extracted as themselves through each span's /ActualText.
         "한 髙橋\\x.c 1 1 0 0 100.0 0.0", "ModB 😀.c X 1 1 1 0.0 100.0"},
        {"Exclusion data", "ModB 😀.c g X 1 1 1"}}},
      {"another kind: exclusion pages only",
       "x",
       std::string(HEADER) + "f1,a.c,ModA,X,1,0,1,1,100\nf2,b.c,ModA,1,1,100,1,1,100\n",
       "engine_coverage_all_20261215.pdf",
       {{"Exclusion data", "ModA a.c f1 X 1 1 1"}}},
      {"header-only export: one page with the heading alone",
       "s",
       HEADER,
       "engine_coverage_src_all_20261215.pdf",
       {{"Coverage data source unit date: 2026/12/15 source: engine.zlcprj"}}},
      {"another kind without exclusions: the exclusion heading",
       "x",
       std::string(HEADER) + "f1,a.c,ModA,1,1,100,1,1,100\n",
       "engine_coverage_all_20261215.pdf",
       {{"Exclusion data date: 2026/12/15 source: engine.zlcprj"}}},
  };
  for (const auto& c : cases) {
    // A new working folder for each case: two cases write the same file name, and a report left by
    // one must not pass for the other's.
    TempFolder folder(FolderRole::working);
    std::string err;
    ASSERT_TRUE(make_from_csv(test_settings(c.kind), c.csv, &err)) << c.name << ": " << err;
    // The report must be the only entry, so a temporary file left beside it fails the case.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{c.file}) << c.name;
    EXPECT_TRUE(
        contains(tool_output("qpdf --check", c.file), "No syntax or stream encoding errors"))
        << c.name;
    // One font: CID Type 0, UniJIS-UCS2-H, not embedded, with a ToUnicode map.
    const std::vector<std::string> fonts = font_fields(c.file);
    // Must stop the test, since the comparison below takes eight fields without looking at the
    // size. The type "CID Type 0" alone makes three of them.
    ASSERT_GE(fonts.size(), 8u) << c.name;
    EXPECT_EQ(std::vector<std::string>(fonts.begin(), fonts.begin() + 8),
              (std::vector<std::string>{"HeiseiKakuGo-W5-UniJIS-UCS2-H", "CID", "Type", "0",
                                        "UniJIS-UCS2-H", "no", "no", "yes"}))
        << c.name;
    EXPECT_EQ(a4_page_count(c.file), static_cast<int>(c.page_parts.size())) << c.name;
    const std::vector<std::string> texts = page_texts(c.file);
    // Guards the loop below, which uses one index for both lists.
    ASSERT_EQ(texts.size(), c.page_parts.size()) << c.name;
    for (std::size_t page = 0; page < texts.size(); ++page) {
      for (const std::string& part : c.page_parts[page]) {
        EXPECT_TRUE(contains(texts[page], part))
            << c.name << ", page " << page + 1 << ": \"" << part << "\" not in\n"
            << texts[page];
      }
    }
  }
}

}  // namespace

namespace {

// `count` rows of module names `prefix`0, `prefix`1, ... with one function each.
std::string module_rows(int count, const std::string& prefix) {
  // Every row has a module of its own, so nothing is merged and `count` rows make `count` table
  // rows of one line, as long as the names are short.
  std::string rows;
  for (int i = 0; i < count; ++i) {
    rows += "f,a.c," + prefix + std::to_string(i) + ",1,1,100,1,1,100\n";
  }
  return rows;
}

// A page takes 25 lines, so the 26th short row starts a second one. A row of 27 lines is not split
// but gets a page to itself, which is why three short rows on either side of it make three pages.
TEST(ReportWriting, CutsPagesByLineCounts) {
  // Taller than a page's 25 lines of rows, yet short enough to show whole on a page.
  const std::string long_module(22 * 27, 'n');    // 27 lines in the module table
  // The column takes 20 characters a line: 540 / 20 is 27 with no remainder. One more letter would
  // make 28 lines.
  const std::string long_function(20 * 27, 'F');  // 27 lines in the exclusion table
  const std::string module_title = "Coverage data module unit";
  const std::string source_title = "Coverage data source unit";
  const std::string exclusion_title = "Exclusion data";
  const struct {
    const char* name;
    const char* kind;
    std::string rows;
    // One title for each expected page, so the list's length is the expected page count as well.
    std::vector<std::string> page_titles;
  } cases[] = {
      {"25 one-line modules: one page", "m", module_rows(25, "m"), {module_title}},
      {"26 one-line modules: two pages", "m", module_rows(26, "m"), {module_title, module_title}},
      {"a module of 27 lines between short ones",
       "m",
       module_rows(3, "a") + "f,a.c," + long_module + ",1,1,100,1,1,100\n" + module_rows(3, "b"),
       {module_title, module_title, module_title}},
      {"two summary pages, then a 27-line exclusion on a page of its own",
       "s",
       module_rows(26, "m") + long_function + ",a.c,M,X,1,0,1,1,100\n",
       {source_title, source_title, exclusion_title}},
  };
  for (const auto& c : cases) {
    TempFolder folder(FolderRole::working);
    std::string err;
    const RunSettings settings = test_settings(c.kind);
    ASSERT_TRUE(make_from_csv(settings, HEADER + c.rows, &err)) << c.name << ": " << err;
    const std::string file = report_file_name(settings, DATES);
    EXPECT_EQ(a4_page_count(file), static_cast<int>(c.page_titles.size())) << c.name;
    EXPECT_TRUE(contains(tool_output("qpdf --check", file), "No syntax or stream encoding errors"))
        << c.name;
    const std::vector<std::string> texts = page_texts(file);
    ASSERT_EQ(texts.size(), c.page_titles.size()) << c.name;
    for (std::size_t page = 0; page < texts.size(); ++page) {
      // The heading must come first on the page, and again on each page that continues a table.
      EXPECT_TRUE(texts[page].starts_with(c.page_titles[page])) << c.name << ", page " << page + 1;
    }
  }
}

// The runs fail at different stages: merging f1 and f2 of one source, working out a coverage from
// the merged figures, and writing the finished document.
TEST(ReportWriting, FailedRunLeavesTheOldReportAsItWas) {
  const struct {
    const char* name;
    std::string project;
    std::string csv;
    std::string message_start;
  } cases[] = {
      {"a merge without a defined result", "engine.zlcprj",
       std::string(HEADER) +
           "f1,a.c,ModA,1,1,100,1,1,100\nf2,a.c,ModA,12.5,1,0,1,1,100\nf3,b.c,ModB,X,1,0,1,1,100\n",
       "export.csv:3: "},
      {"a coverage without a defined result", "engine.zlcprj",
       std::string(HEADER) + "f1,a.c,ModA,5,X,0,1,1,100\n",
       "export.csv: passed test points (column 5) of module \"ModA\", source \"a.c\" "},
      {"a folder that does not exist", "missing/engine.zlcprj",
       std::string(HEADER) + "f1,a.c,ModA,1,1,100,1,1,100\n",
       "missing/engine_coverage_src_all_20261215.pdf: cannot write the report: No such file or "
       "directory"},
  };
  for (const auto& c : cases) {
    TempFolder folder(FolderRole::working);
    const RunSettings settings = test_settings("s", c.project);
    // The unnamed stream is closed at the end of this statement, so the old text is on disk before
    // the run starts.
    std::ofstream("engine_coverage_src_all_20261215.pdf") << "an earlier report";
    std::string err;
    EXPECT_FALSE(make_from_csv(settings, c.csv, &err)) << c.name;
    EXPECT_TRUE(err.starts_with(c.message_start)) << c.name << ": " << err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"engine_coverage_src_all_20261215.pdf"});
    EXPECT_TRUE(read_file("engine_coverage_src_all_20261215.pdf") == "an earlier report") << c.name;
  }
}

TEST(ReportWriting, SameExportSameDayGivesTheSameFile) {
  TempFolder folder(FolderRole::working);
  const RunSettings settings = test_settings("m");
  // 40 modules and the row without one need more than one summary page, and the X adds an
  // exclusion page, so the comparison covers both tables and a page break.
  const std::string csv = HEADER + module_rows(40, "m") + "g,b.c,,X,1,0,1,1,100\n";
  std::string err;
  ASSERT_TRUE(make_from_csv(settings, csv, &err)) << err;
  // Read before the second run, which writes to the same name.
  const std::string first = read_file(report_file_name(settings, DATES));
  ASSERT_TRUE(make_from_csv(settings, csv, &err)) << err;
  EXPECT_EQ(read_file(report_file_name(settings, DATES)), first);
}

}  // namespace
