// --embed-font and --font: the report's text drawn with embedded subsets of real fonts, the
// fonts named in the report's provenance, a character no font has said once, and a font that
// cannot be embedded refused before the coverage tool starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";
constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";

ProcessResult run_with(const TempFolder& folder, const std::string& export_path,
                       std::vector<std::string> options) {
  for (const char* arg : {"0", "s", "engine.zlcprj"}) options.emplace_back(arg);
  CovreportRun run = noon_run(folder.path, options);
  run.environment = {{"ZELCOV_STANDIN_EXPORT", export_path}};
  return run_covreport(run);
}

// A fact of the report's provenance as its XMP packet states it: the packet is stored
// uncompressed, so that document systems find it.
std::string xmp_fact(const std::string& pdf, const std::string& name) {
  const std::string start = "<covreport:" + name + ">";
  const std::size_t at = pdf.find(start);
  if (at == std::string::npos) return "";
  const std::size_t value = at + start.size();
  return pdf.substr(value, pdf.find("</covreport:" + name + ">", value) - value);
}

// Every name drawn with the embedded fonts; the fonts, their files and the files' SHA-256 in
// the provenance; no word on standard error.
TEST(EmbeddedFonts, TheReportNamesTheFontsItWasDrawnWith) {
  TempFolder folder;
  const ProcessResult run = run_with(folder, sample_export_path(), {"--embed-font"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string pdf = read_file(folder.path + "/" + REPORT);
  const std::string fonts = xmp_fact(pdf, "EmbeddedFonts");
  EXPECT_TRUE(fonts.starts_with("Noto Sans CJK JP (NotoSansCJK-Regular.ttc, SHA-256 ")) << fonts;
  EXPECT_NE(fonts.find("); Noto Sans (NotoSans-Regular.ttf, SHA-256 "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("); Noto Sans Thai (NotoSansThai-Regular.ttf, SHA-256 "), std::string::npos)
      << fonts;
  EXPECT_EQ(pdf.find("HeiseiKakuGo"), std::string::npos);
  // The sample report stays small: the subsets hold the glyphs drawn, not the fonts.
  EXPECT_LT(pdf.size(), 100u * 1024);
}

// A character no font has is drawn as the mark and said once, with how many there were.
TEST(EmbeddedFonts, ACharacterNoFontHasIsSaidOnce) {
  TempFolder folder;
  const std::string export_path = folder.write(
      "emoji.csv", std::string(HEADER) + "\"init\",\"a😀.c\",\"部品\",10,5,50.0,4,2,50.0\r\n" +
                       "\"run\",\"b😀.c\",\"部品\",10,5,50.0,4,2,50.0\r\n");
  const ProcessResult run = run_with(folder, export_path, {"--embed-font"});
  EXPECT_EQ(run.status, 0);
  // Drawn in each of the two source rows.
  EXPECT_EQ(run.err,
            "covreport: warning: 2 characters are in none of the embedded fonts and drawn as "
            "\"\u3013\" with the real text beside it for copying; the first is U+1F600 "
            "\"\U0001F600\"\n");
}

// --font puts its face first: the provenance names it before the bundled ones.
TEST(EmbeddedFonts, TheFontGivenIsDrawnFromFirst) {
  TempFolder folder;
  const ProcessResult run = run_with(folder, sample_export_path(), {"--font", IPAEX_GOTHIC_FILE});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string fonts = xmp_fact(read_file(folder.path + "/" + REPORT), "EmbeddedFonts");
  EXPECT_TRUE(fonts.starts_with("IPAexGothic (ipaexg.ttf, SHA-256 ")) << fonts;
  EXPECT_NE(fonts.find("); Noto Sans CJK JP (NotoSansCJK-Regular.ttc, SHA-256 "), std::string::npos)
      << fonts;
}

// A font that cannot be embedded ends the run before the coverage tool is started (it exports
// nothing), with the file and the reason named.
TEST(EmbeddedFonts, AFontThatCannotBeEmbeddedIsRefusedBeforeTheToolStarts) {
  TempFolder fonts;
  const std::string text_file = fonts.write("notes.ttf", "not a font at all");
  const struct {
    std::string font;
    std::string err;
  } cases[] = {
      {text_file, text_file + ": not a TrueType or OpenType font"},
      {TINY_RESTRICTED_FONT_FILE,
       std::string(TINY_RESTRICTED_FONT_FILE) +
           ": the font's licence does not allow embedding it (OS/2 fsType 0x0002: restricted "
           "licence embedding)"},
      {std::string(NOTO_SANS_CJK_FILE) + "#10",
       std::string(NOTO_SANS_CJK_FILE) +
           ": there is no face 10: the collection has 10 faces, numbered 0 to 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    TempFolder folder;
    expect_failed_run(run_with(folder, sample_export_path(), {"--font", c.font}), 1,
                      "covreport: error: " + c.err + "\n", folder.path, {});
  }
  TempFolder folder;
  const ProcessResult missing =
      run_with(folder, sample_export_path(), {"--pdfa", "--font", fonts.path + "/missing.otf"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("covreport: error: " + fonts.path +
                                      "/missing.otf: cannot read the font: "))
      << missing.err;
  EXPECT_TRUE(folder.entries().empty());
}

}  // namespace
