// The subsets read back by fontTools, a reader other than the HarfBuzz the code under test
// is made with; on Linux, where Debian's python3-fonttools is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/font_program.h"
#include "pdf/font_subset.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// What read_font.py prints of the glyphs of face `index` of the file.
std::string read_back(const std::string& file, unsigned index,
                      const std::vector<std::uint32_t>& glyphs) {
  std::string command = std::string(FONTTOOLS_PYTHON) + " '" + READ_FONT_SCRIPT + "' '" + file +
                        "' " + std::to_string(index);
  for (const std::uint32_t glyph : glyphs) command += " " + std::to_string(glyph);
  const ProcessResult result = run_command(command);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

std::string line_of(const std::string& text, const std::string& start) {
  const std::size_t at = text.find("\n" + start + " ");
  if (at == std::string::npos) return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

TEST(FontSubsetReadBack, FontToolsReadsTheOriginalsAdvancesAndOutlinesOfTheKeptGlyphsOnly) {
  const struct {
    std::string file;
    unsigned index;
    std::u32string kept;
    std::u32string dropped;
    const char* cff;  // what read_font.py says of the subset's CFF, "" for TrueType
  } cases[] = {
      {IPAEX_GOTHIC_FILE, 0, U"\u3042\u6F22A\u0141\u017A\u3013", U"B\u3044", ""},
      {NOTO_SANS_FILE, 0, U"A\u0141\u017A\u03A9\u0416", U"B\u00E9", ""},
      // A CID-keyed CFF maps a code through its charset: the subset's maps each glyph id to
      // the CID of the same number, as the original's does, so a code may be the glyph id.
      {NOTO_SANS_CJK_FILE, 0, U"\u3042\u6F22A\uD55C\U00020BB7\u3013", U"B\u3044",
       "cff cid-keyed\ncharset identity\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    FontFace face;
    std::string err;
    ASSERT_TRUE(open_font_face(c.file, std::make_shared<const std::string>(read_file(c.file)),
                               c.index, &face, &err))
        << err;
    std::vector<std::uint32_t> kept, dropped;
    for (const char32_t ch : c.kept) kept.push_back(font_nominal_glyph(face, ch).value());
    for (const char32_t ch : c.dropped) dropped.push_back(font_nominal_glyph(face, ch).value());
    std::string subset;
    ASSERT_TRUE(subset_font_face(face, kept, &subset, &err)) << err;
    const TempFolder folder;
    const std::string subset_file = folder.write("subset.font", subset);

    std::vector<std::uint32_t> all = kept;
    all.insert(all.end(), dropped.begin(), dropped.end());
    const std::string original = read_back(c.file, c.index, all);
    const std::string made = read_back(subset_file, 0, all);
    for (const std::uint32_t glyph : kept) {
      const std::string line = line_of(original, std::to_string(glyph));
      EXPECT_EQ(line.substr(line.size() - 8), " outline");
      EXPECT_EQ(line_of(made, std::to_string(glyph)), line);
    }
    for (const std::uint32_t glyph : dropped) {
      const std::string line = line_of(original, std::to_string(glyph));
      EXPECT_EQ(line.substr(line.size() - 8), " outline");
      const std::string gone = line_of(made, std::to_string(glyph));
      EXPECT_EQ(gone.substr(gone.size() - 6), " empty") << gone;
    }
    // The subset is dated as its font, not by the clock of the run that made it.
    EXPECT_NE(line_of(original, "modified"), "");
    EXPECT_EQ(line_of(made, "modified"), line_of(original, "modified"));
    const std::size_t cff_at = made.find("cff ");
    EXPECT_EQ(cff_at == std::string::npos ? "" : made.substr(cff_at), c.cff);
  }
}

}  // namespace
