#include "pdf/document_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/font_test_util.h"
#include "pdf/to_unicode_map.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// The bundled list: Japanese Gothic, then the Latin face of the family, then Thai.
const std::vector<FontSource> BUNDLED = {
    {NOTO_SANS_CJK_FILE, 0}, {NOTO_SANS_FILE, 0}, {NOTO_SANS_THAI_FILE, 0}};

std::shared_ptr<const FontList> bundled_list() {
  static const std::shared_ptr<const FontList> list = [] {
    std::shared_ptr<const FontList> opened;
    std::string err;
    EXPECT_TRUE(open_font_list(BUNDLED, &opened, &err)) << err;
    return opened;
  }();
  return list;
}

// Each character is drawn from the first face that has it, as wide as that face's own advance;
// a character none has is the first face's geta mark.
TEST(DocumentFonts, EachCharacterComesFromTheFirstFaceThatHasIt) {
  const std::shared_ptr<const FontList> list = bundled_list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->faces.size(), 3u);
  EXPECT_EQ(list->faces[0].family, "Noto Sans CJK JP");
  EXPECT_EQ(list->faces[1].family, "Noto Sans");
  EXPECT_EQ(list->faces[2].family, "Noto Sans Thai");
  const struct {
    char32_t code_point;
    std::uint16_t face;
    bool missing;
  } cases[] = {
      {U'A', 0, false},         {U'日', 0, false},    {U'한', 0, false},
      {U'Ж', 0, false},         {U'Ω', 0, false},     {U'𠮷', 0, false},
      {U'Ł', 1, false},         {U'ź', 1, false},     {U'ก', 2, false},
      {U'\u3013', 0, false},    {U'\uE000', 0, true}, {U'\U0001F600', 0, true},
      {U'\U000E0100', 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    const GlyphChoice choice = glyph_choice(*list, c.code_point);
    EXPECT_EQ(choice.face, c.face);
    EXPECT_EQ(choice.missing, c.missing);
    EXPECT_NE(choice.glyph, 0u) << "never .notdef";
    const FontFace& face = list->faces[choice.face].face;
    EXPECT_EQ(choice.width, glyph_width_thousandths(face, choice.glyph));
    if (c.missing) {
      EXPECT_EQ(choice.glyph, font_geta_glyph(list->faces[0].face).value_or(0));
    } else {
      EXPECT_EQ(choice.glyph, font_nominal_glyph(face, c.code_point).value_or(0));
    }
  }
  DocumentFonts fonts;
  fonts.list = list;
  EXPECT_EQ(drawn_text_width(fonts, "Aあ"),
            glyph_choice(*list, U'A').width + glyph_choice(*list, U'あ').width);
  // The named font measures as it always has.
  EXPECT_EQ(drawn_text_width(DocumentFonts{}, "Aあ"), text_width_units("Aあ"));
}

// Text is shown a run per face, each face set only when it changes; every code is noted for the
// /ToUnicode map, and a line needs its /ActualText only where a character was drawn as the
// mark.
TEST(DocumentFonts, TextIsShownARunPerFace) {
  DocumentFonts fonts;
  fonts.list = bundled_list();
  ASSERT_NE(fonts.list, nullptr);
  fonts.uses.resize(fonts.list->faces.size());
  const auto code = [&](char32_t c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", glyph_choice(*fonts.list, c).code);
    return std::string(hex);
  };
  EmbeddedTextState state;
  std::string out;
  EXPECT_FALSE(append_embedded_text(&fonts, &state, 9, "Łódź", &out));
  // The Japanese face has ó and d, the Latin one Ł and ź.
  EXPECT_EQ(out, "/F2 9 Tf <" + code(U'Ł') + "> Tj /F1 9 Tf <" + code(U'ó') + code(U'd') +
                     "> Tj /F2 9 Tf <" + code(U'ź') + "> Tj");
  out.clear();
  EXPECT_FALSE(append_embedded_text(&fonts, &state, 9, "źあ", &out));
  EXPECT_EQ(out, "<" + code(U'ź') + "> Tj /F1 9 Tf <" + code(U'あ') + "> Tj");
  out.clear();
  EXPECT_FALSE(append_embedded_text(&fonts, &state, 7.5, "あ", &out));
  EXPECT_EQ(out, "/F1 7.5 Tf <" + code(U'あ') + "> Tj");
  EXPECT_EQ(fonts.missing_count, 0u);
  out.clear();
  EXPECT_TRUE(append_embedded_text(&fonts, &state, 7.5, "a\U0001F600b\uE000", &out));
  EXPECT_EQ(out, "<" + code(U'a') + code(U'\u3013') + code(U'b') + code(U'\u3013') + "> Tj");
  EXPECT_EQ(fonts.missing_count, 2u);
  EXPECT_EQ(fonts.first_missing, U'\U0001F600');
  // The mark's code stands for the mark itself; each code for the character first drawn.
  const FaceUse& first = fonts.uses[0];
  EXPECT_EQ(first.code_text[glyph_choice(*fonts.list, U'\u3013').code], U'\u3013');
  EXPECT_EQ(first.code_text[glyph_choice(*fonts.list, U'あ').code], U'あ');
  EXPECT_EQ(fonts.uses[1].code_text[glyph_choice(*fonts.list, U'Ł').code], U'Ł');
  EXPECT_TRUE(fonts.uses[2].code_text.empty()) << "no Thai was drawn";
}

// Only the faces drawn in are embedded, each with the widths of its codes and a map back to
// their characters.
TEST(DocumentFonts, OnlyTheFacesDrawnInAreEmbedded) {
  DocumentFonts fonts;
  fonts.list = bundled_list();
  ASSERT_NE(fonts.list, nullptr);
  fonts.uses.resize(fonts.list->faces.size());
  EmbeddedTextState state;
  std::string out;
  append_embedded_text(&fonts, &state, 9, "ก𠮷", &out);
  PdfObjects objects;
  std::string resources;
  std::string err;
  ASSERT_TRUE(add_embedded_font_objects(fonts, &objects, &resources, &err)) << err;
  EXPECT_EQ(resources.find("/F2"), std::string::npos) << resources;
  EXPECT_NE(resources.find("/F1 "), std::string::npos) << resources;
  EXPECT_NE(resources.find("/F3 "), std::string::npos) << resources;
  std::string all;
  for (std::uint32_t number = 1; number <= objects.objects.size(); ++number) {
    all += std::string(object_text(objects, number)) + "\n";
  }
  const GlyphChoice thai = glyph_choice(*fonts.list, U'ก');
  const GlyphChoice yoshi = glyph_choice(*fonts.list, U'𠮷');
  EXPECT_NE(
      all.find("/W [ " + std::to_string(thai.code) + " [ " + std::to_string(thai.width) + " ] ]"),
      std::string::npos)
      << all;
  EXPECT_NE(
      all.find("/W [ " + std::to_string(yoshi.code) + " [ " + std::to_string(yoshi.width) + " ] ]"),
      std::string::npos)
      << all;
  // TrueType faces map codes to glyphs one to one; the CFF face's CIDs go through its charset.
  EXPECT_NE(all.find("/CIDFontType2"), std::string::npos);
  EXPECT_NE(all.find("/CIDToGIDMap /Identity"), std::string::npos);
  EXPECT_NE(all.find("/CIDFontType0 "), std::string::npos);
  EXPECT_NE(all.find("/Encoding /Identity-H"), std::string::npos);
}

TEST(DocumentFonts, ToUnicodeMapsCodesToTheirCharacters) {
  const std::string cmap = to_unicode_cmap_of_texts({{0x0012, U'あ'}, {0x4E00, U'𠮷'}});
  EXPECT_NE(cmap.find("2 beginbfchar\n<0012> <3042>\n<4E00> <D842DFB7>\nendbfchar\n"),
            std::string::npos)
      << cmap;
}

// The tiny font of our own with its OS/2 fsType set to `fs_type`, in a file of the folder.
std::string tiny_font_with_licence(const TempFolder& folder, std::uint16_t fs_type) {
  return folder.write("tiny-" + std::to_string(fs_type) + ".ttf",
                      with_fs_type(read_file(TINY_RESTRICTED_FONT_FILE), fs_type));
}

// What the licence allows: embedding to edit, or whole where subsetting is forbidden; a
// bitmap-only licence is refused, as a report embeds outlines.
TEST(DocumentFonts, TheLicenceDecidesWhetherAFontIsEmbedded) {
  const TempFolder folder;
  for (const std::uint16_t allowed : {0x0000, 0x0008, 0x0104}) {
    std::shared_ptr<const FontList> list;
    std::string err;
    EXPECT_TRUE(open_font_list(
        {{tiny_font_with_licence(folder, allowed), 0}, {NOTO_SANS_CJK_FILE, 0}}, &list, &err))
        << allowed << ": " << err;
  }
  const std::string bitmap_only = tiny_font_with_licence(folder, 0x0200);
  std::shared_ptr<const FontList> list;
  std::string err;
  EXPECT_FALSE(open_font_list({{bitmap_only, 0}, {NOTO_SANS_CJK_FILE, 0}}, &list, &err));
  EXPECT_EQ(err, bitmap_only +
                     ": the font's licence allows embedding its bitmaps only (OS/2 "
                     "fsType 0x0200), and a report embeds outlines");
}

// Fonts that cannot be drawn from are refused with the file named, before anything is drawn.
TEST(DocumentFonts, FontsThatCannotBeEmbeddedAreRefused) {
  const struct {
    std::vector<FontSource> sources;
    std::string message;
  } cases[] = {
      // The system's own words follow.
      {{{"no-such-font.ttf", 0}}, "no-such-font.ttf: cannot read the font: "},
      {{{TINY_RESTRICTED_FONT_FILE, 0}, {NOTO_SANS_CJK_FILE, 0}},
       std::string(TINY_RESTRICTED_FONT_FILE) +
           ": the font's licence does not allow embedding it (OS/2 fsType 0x0002: restricted "
           "licence embedding)"},
      {{{NOTO_SANS_CJK_FILE, 12}},
       std::string(NOTO_SANS_CJK_FILE) +
           ": there is no face 12: the collection has 10 faces, numbered 0 to 9"},
      {{{NOTO_SANS_FILE, 0}},
       std::string(NOTO_SANS_FILE) + ": no font of the list has the mark \"\u3013\" (U+3013) drawn "
                                     "for a character no font has"},
  };
  for (const auto& c : cases) {
    std::shared_ptr<const FontList> list;
    std::string err;
    EXPECT_FALSE(open_font_list(c.sources, &list, &err));
    EXPECT_TRUE(err.starts_with(c.message) &&
                (c.message.ends_with(": ") ? err.size() > c.message.size()
                                           : err.size() == c.message.size()))
        << err;
    EXPECT_EQ(list, nullptr);
  }
}

}  // namespace
