// The font programs read back by fontTools, a reader other than the HarfBuzz they are made
// with, as a PDF reader reads them: a TrueType or name-keyed CFF program by the code as the
// glyph id, a CID-keyed CFF program by the code as the CID its charset gives a glyph. On Linux,
// where Debian's python3-fonttools is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/font_embedding.h"
#include "pdf/font_program.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// What read_font.py prints of `arguments` for face `index` of the file.
std::string read_back(const std::string& file, unsigned index,
                      const std::vector<std::string>& arguments) {
  std::string command = std::string(FONTTOOLS_PYTHON) + " '" + READ_FONT_SCRIPT + "' '" + file +
                        "' " + std::to_string(index);
  for (const std::string& argument : arguments) command += " " + argument;
  const ProcessResult result = run_command(command);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

// What the line that starts with `key` says after it; "" where there is no such line.
std::string said_of(const std::string& text, const std::string& key) {
  const std::size_t at = ("\n" + text).find("\n" + key + " ");
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size() + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(FontEmbeddingReadBack, FontToolsFindsEachGlyphAtItsCodeWithTheOriginalsOutlineAndAdvance) {
  const struct {
    std::string file;
    unsigned index;
    std::u32string kept;
    std::u32string dropped;
    const char* cff;  // what read_font.py says of the program's CFF, "" for TrueType
  } cases[] = {
      {IPAEX_GOTHIC_FILE, 0, U"\u3042\u6F22A\u0141\u017A\u3013", U"B\u3044", ""},
      {NOTO_SANS_FILE, 0, U"A\u0141\u017A\u03A9\u0416", U"B\u00E9", ""},
      {TINY_COLLECTION_FILE, 0, U"B", U"A", ""},
      // Renumbered: the charset is no longer the identity, the CIDs are the original's.
      {NOTO_SANS_CJK_FILE, 0, U"\u3042\u6F22A\uD55C\U00020BB7\u3013", U"B\u3044",
       "cff cid-keyed\ncharset differs at 1\n"},
      {NOTO_SANS_CJK_FILE, 1, U"\uD55C\uAE00A", U"B\uAC00",
       "cff cid-keyed\ncharset differs at 1\n"},
      {TINY_CID_KEYED_FONT_FILE, 0, U"CE", U"ABD", "cff cid-keyed\ncharset differs at 1\n"},
      {TINY_NAME_KEYED_FONT_FILE, 0, U"CE", U"ABD", "cff name-keyed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    FontFace face;
    std::string err;
    ASSERT_TRUE(open_font_face(c.file, std::make_shared<const std::string>(read_file(c.file)),
                               c.index, &face, &err))
        << err;
    FontEmbedding embedding;
    ASSERT_TRUE(plan_font_embedding(face, &embedding, &err)) << err;
    std::vector<std::uint32_t> kept, dropped;
    for (const char32_t ch : c.kept) kept.push_back(font_nominal_glyph(face, ch).value());
    for (const char32_t ch : c.dropped) dropped.push_back(font_nominal_glyph(face, ch).value());
    FontProgram program;
    ASSERT_TRUE(embedded_font_program(face, embedding, kept, &program, &err)) << err;
    const TempFolder folder;
    const std::string program_file = folder.write("program", program.bytes);

    // A reader looks a code up as a CID in a CID-keyed CFF, as a glyph id in the others.
    const std::string by_code =
        embedding.kind == FontProgramKind::cff_cid_keyed ? "cid:" : "bounds:";
    std::vector<std::string> original_asked, program_asked;
    for (const std::vector<std::uint32_t>* glyphs : {&kept, &dropped}) {
      for (const std::uint32_t glyph : *glyphs) {
        original_asked.push_back("bounds:" + std::to_string(glyph));
        program_asked.push_back(by_code + std::to_string(glyph_code(embedding, glyph)));
      }
    }
    const std::string original = read_back(c.file, c.index, original_asked);
    const std::string made = read_back(program_file, 0, program_asked);
    for (const std::uint32_t glyph : kept) {
      SCOPED_TRACE("kept glyph " + std::to_string(glyph));
      const std::string drawn = said_of(original, "bounds:" + std::to_string(glyph));
      EXPECT_NE(drawn.find(','), std::string::npos) << "an outline: " << drawn;
      EXPECT_EQ(said_of(made, by_code + std::to_string(glyph_code(embedding, glyph))), drawn);
    }
    for (const std::uint32_t glyph : dropped) {
      SCOPED_TRACE("dropped glyph " + std::to_string(glyph));
      const std::string gone =
          said_of(made, by_code + std::to_string(glyph_code(embedding, glyph)));
      if (embedding.kind == FontProgramKind::cff_cid_keyed) {
        EXPECT_EQ(gone, "none");
      } else {
        EXPECT_EQ(gone.substr(gone.find(' ') + 1), "empty");
      }
    }
    const std::size_t cff_at = made.find("cff ");
    EXPECT_EQ(cff_at == std::string::npos ? "" : made.substr(cff_at), c.cff);
  }
}

}  // namespace
