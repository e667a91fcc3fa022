// The embedded fonts of PDF/A-3b reports held to the font rules of PDF/A-3b (the clauses
// 6.2.11.x): QPDF gives the file's objects, fontTools reads each embedded program, and
// tests/check_pdf_fonts.py checks every font dictionary and every code the pages draw against
// them. The report in the named font breaks the rules, which shows the check can fail. POSIX
// only: the readers are the build machine's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";

// Names in every script the bundled fonts are chosen for, and one character none of them has;
// every row is an exclusion too, so that the function names are drawn.
std::string names_export() {
  std::string csv = HEADER;
  for (const char* row : {"\"初期化処理\",\"数据处理模块.c\",\"控制系统\"",
                          "\"센서_읽기\",\"센서모듈.c\",\"모듈\"",
                          "\"Łódź_init\",\"Kraków_źródło.c\",\"Łódź\"",
                          "\"датчик\",\"Αισθητήρας.c\",\"ไทย\"",
                          "\"𠮷野家\",\"a😀.c\",\"ブレーキ制御\""}) {
    csv += std::string(row) + ",X,5,50.0,4,2,50.0\r\n";
  }
  return csv;
}

// What check_pdf_fonts.py says of the report made with `options` from the export.
ProcessResult font_rules_of(const std::string& export_csv, const std::string& kind,
                            std::vector<std::string> options) {
  TempFolder folder;
  const std::string export_path = folder.write("names.csv", export_csv);
  for (const std::string& arg : {std::string("--export"), export_path, std::string("0"), kind,
                                 std::string("engine.zlcprj")}) {
    options.push_back(arg);
  }
  const ProcessResult run = run_covreport(noon_run(folder.path, options));
  EXPECT_EQ(run.status, 0) << run.err;
  std::string report;
  for (const std::string& name : folder.entries()) {
    if (name.ends_with(".pdf")) report = folder.path + "/" + name;
  }
  return run_command("qpdf --json=2 --json-key=qpdf --json-stream-data=inline "
                     "--decode-level=generalized '" +
                     report + "' | /usr/bin/python3 '" + CHECK_PDF_FONTS_SCRIPT + "'");
}

TEST(PdfaFonts, EveryFontRuleIsMet) {
  const std::string sample = read_file(sample_export_path());
  const struct {
    const char* label;
    std::string csv;
    std::string kind;
    std::vector<std::string> options;
  } cases[] = {
      {"the sample, source report", sample, "s", {"--pdfa"}},
      {"the sample, module report with the export attached", sample, "m",
       {"--pdfa", "--attach-export"}},
      {"every script, exclusions", names_export(), "x", {"--pdfa"}},
      {"every script, IPAexGothic (TrueType) first", names_export(), "s",
       {"--pdfa", "--font", IPAEX_GOTHIC_FILE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProcessResult check = font_rules_of(c.csv, c.kind, c.options);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_TRUE(check.out.starts_with("fonts: ")) << check.out;
    EXPECT_NE(check.out.find("every font rule met"), std::string::npos) << check.out;
  }
}

// The named font is neither embedded nor shown with Identity-H: the check says so, clause by
// clause.
TEST(PdfaFonts, TheNamedFontBreaksThem) {
  const ProcessResult check = font_rules_of(names_export(), "x", {});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out,
            "6.2.11.3.3: font /F1 (/HeiseiKakuGo-W5-UniJIS-UCS2-H) has the encoding "
            "/UniJIS-UCS2-H, not Identity-H\n"
            "6.2.11.2: font /F1 (/HeiseiKakuGo-W5-UniJIS-UCS2-H)'s descendant is named "
            "/HeiseiKakuGo-W5\n"
            "6.2.11.4.1: font /F1 (/HeiseiKakuGo-W5-UniJIS-UCS2-H) is not embedded (/FontFile3 "
            "missing)\n");
}

}  // namespace
