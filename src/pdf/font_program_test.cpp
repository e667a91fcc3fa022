/*
 * Checks what the font functions read from real font files and from one tiny fixture: names, face
 * counts, table figures, glyph lookups, metrics, embedding rights and refusal messages. The tests
 * share no state; each walks a table of expected values, opens a face per row and compares. The
 * last two also alter single bytes or table tags of the tiny font in memory and pass the result
 * straight to open_font_face. The expected figures belong to the particular font files named by
 * the path macros, so replacing a font file may mean replacing its rows.
 */
#include "pdf/font_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "pdf/font_test_util.h"
#include "support/files.h"

namespace {

// An unreadable or empty file is recorded as a failure, but EXPECT does not stop the test, so the
// caller still gets a valid pointer to an empty string and goes on.
std::shared_ptr<const std::string> font_bytes(const std::string& path) {
  auto bytes = std::make_shared<const std::string>(read_file(path));
  EXPECT_FALSE(bytes->empty()) << "cannot read " << path;
  return bytes;
}

TEST(FontProgram, NamesEachFaceOfACollectionAndOfASingleFont) {
  const struct {
    std::string file;
    // The collection's rows include index 9, its last face, which together with index 0 covers
    // both ends of the range.
    unsigned index;
    const char* family;
    const char* postscript;
  } cases[] = {
      {NOTO_SANS_CJK_FILE, 0, "Noto Sans CJK JP", "NotoSansCJKjp-Regular"},
      {NOTO_SANS_CJK_FILE, 1, "Noto Sans CJK KR", "NotoSansCJKkr-Regular"},
      {NOTO_SANS_CJK_FILE, 2, "Noto Sans CJK SC", "NotoSansCJKsc-Regular"},
      {NOTO_SANS_CJK_FILE, 3, "Noto Sans CJK TC", "NotoSansCJKtc-Regular"},
      {NOTO_SANS_CJK_FILE, 4, "Noto Sans CJK HK", "NotoSansCJKhk-Regular"},
      {NOTO_SANS_CJK_FILE, 5, "Noto Sans Mono CJK JP", "NotoSansMonoCJKjp-Regular"},
      {NOTO_SANS_CJK_FILE, 9, "Noto Sans Mono CJK HK", "NotoSansMonoCJKhk-Regular"},
      {IPAEX_GOTHIC_FILE, 0, "IPAexGothic", "IPAexGothic"},
      {NOTO_SANS_FILE, 0, "Noto Sans", "NotoSans-Regular"},
      {TINY_RESTRICTED_FONT_FILE, 0, "Covreport Tiny", "CovreportTiny-Regular"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    const FontFace face = open_test_font(c.file, c.index);
    EXPECT_EQ(face.file_name, c.file);
    EXPECT_EQ(face.index, c.index);
    EXPECT_EQ(font_family_name(face), c.family);
    EXPECT_EQ(font_postscript_name(face), c.postscript);
  }

  const struct {
    std::string file;
    unsigned faces;
  } counts[] = {{NOTO_SANS_CJK_FILE, 10}, {IPAEX_GOTHIC_FILE, 1}, {NOTO_SANS_FILE, 1}};
  for (const auto& c : counts) {
    // Starts at 0, which no row expects, so a call that succeeds without storing a count still
    // fails the comparison.
    unsigned count = 0;
    std::string err;
    // The temporary pointer from font_bytes lives until the end of the full expression, so the
    // string it owns stays valid for the whole call.
    EXPECT_TRUE(count_font_faces(c.file, *font_bytes(c.file), &count, &err)) << err;
    EXPECT_EQ(count, c.faces) << c.file;
  }
}

// The figures as fontTools reads them from the same files.
TEST(FontProgram, ReadsTheFactsOfAFaceFromItsTables) {
  const struct {
    std::string file;
    unsigned index;
    unsigned units_per_em;
    // 65535 is the largest number a 16-bit glyph count can hold, so the CJK row also checks that
    // the count is not cut short or read as signed.
    unsigned glyphs;
    OutlineFormat outlines;
    // An optional compared with an optional checks presence and value together: std::nullopt
    // demands that no glyph is reported, which glyph 0 would not satisfy.
    std::optional<std::uint32_t> geta;
  } cases[] = {
      {NOTO_SANS_CJK_FILE, 0, 1000, 65535, OutlineFormat::cff, 1415},
      {IPAEX_GOTHIC_FILE, 0, 2048, 12239, OutlineFormat::truetype, 506},
      {NOTO_SANS_FILE, 0, 1000, 3317, OutlineFormat::truetype, std::nullopt},
      {TINY_RESTRICTED_FONT_FILE, 0, 1000, 3, OutlineFormat::truetype, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FontFace face = open_test_font(c.file, c.index);
    EXPECT_EQ(font_units_per_em(face), c.units_per_em);
    EXPECT_EQ(font_glyph_count(face), c.glyphs);
    EXPECT_EQ(font_outline_format(face), c.outlines);
    EXPECT_EQ(font_geta_glyph(face), c.geta);
  }
}

TEST(FontProgram, MapsCodePointsToGlyphsAndTheirAdvances) {
  const struct {
    std::string file;
    char32_t code_point;
    // Rows with std::nullopt are characters the font lacks; their advance and outline columns are
    // fillers that the loop does not read.
    std::optional<std::uint32_t> glyph;
    // In the font's own units, not thousandths of an em: 1305 for the A of IPAex Gothic is 1305 /
    // 2048, about 0.64 em, while 608 in Noto Sans CJK is 608 / 1000.
    int advance;
    // A glyph may exist and advance without drawing anything: the tiny font's space is glyph 1
    // with advance 250 and no outline.
    bool outline;
  } cases[] = {
      {NOTO_SANS_CJK_FILE, U'A', 34, 608, true},
      {NOTO_SANS_CJK_FILE, U'\u3042', 1461, 1000, true},
      {NOTO_SANS_CJK_FILE, U'\uD55C', 58199, 920, true},
      {NOTO_SANS_CJK_FILE, U'\U00020BB7', 59625, 1000, true},
      {NOTO_SANS_CJK_FILE, U'\u0141', std::nullopt, 0, false},
      {IPAEX_GOTHIC_FILE, U'A', 36, 1305, true},
      {IPAEX_GOTHIC_FILE, U'\u3042', 609, 2048, true},
      {IPAEX_GOTHIC_FILE, U'\u0141', 125, 1077, true},
      {IPAEX_GOTHIC_FILE, U'\u017A', 9559, 969, true},
      {IPAEX_GOTHIC_FILE, U'\uD55C', std::nullopt, 0, false},
      {NOTO_SANS_FILE, U'\u0141', 258, 524, true},
      {NOTO_SANS_FILE, U'\u017A', 315, 470, true},
      {TINY_RESTRICTED_FONT_FILE, U'A', 2, 800, true},
      {TINY_RESTRICTED_FONT_FILE, U' ', 1, 250, false},
      {TINY_RESTRICTED_FONT_FILE, U'B', std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " U+" + std::to_string(static_cast<unsigned long>(c.code_point)));
    const FontFace face = open_test_font(c.file, 0);
    const std::optional<std::uint32_t> glyph = font_nominal_glyph(face, c.code_point);
    EXPECT_EQ(glyph, c.glyph);
    // EXPECT_EQ lets the test continue after a mismatch, so the optional has to be checked before
    // it is dereferenced.
    if (glyph) {
      EXPECT_EQ(font_glyph_advance(face, *glyph), c.advance);
      EXPECT_EQ(font_glyph_has_outline(face, *glyph), c.outline);
    }
  }
  const FontFace tiny = open_test_font(TINY_RESTRICTED_FONT_FILE, 0);
  // The tiny font has 3 glyphs, ids 0 to 2, so 3 is the first id out of range; it must give a zero
  // advance and no outline.
  EXPECT_EQ(font_glyph_advance(tiny, 3), 0) << "a glyph past the last";
  EXPECT_FALSE(font_glyph_has_outline(tiny, 3));
}

TEST(FontProgram, StatesTheFontDescriptorsFigures) {
  const struct {
    std::string file;
    // The rows fill this by position, so reordering the fields of FontMetrics would shift the
    // figures. They are in font units: a stem_v of 196 on IPAex Gothic's em of 2048 is about the
    // same share as 96 on an em of 1000.
    FontMetrics metrics;
  } cases[] = {
      // Ascent and descent are hhea's where fsSelection does not ask for the typographic ones
      // (Noto Sans CJK's typographic ones are 880 and -120).
      {NOTO_SANS_CJK_FILE, {-1002, -1048, 2928, 1808, 1160, -288, 733, 0, 96, FONT_FLAG_SYMBOLIC}},
      {IPAEX_GOTHIC_FILE, {-553, -571, 2048, 1905, 1802, -246, 1483, 0, 196, FONT_FLAG_SYMBOLIC}},
      {NOTO_SANS_FILE, {-621, -389, 2800, 1067, 1069, -293, 714, 0, 96, FONT_FLAG_SYMBOLIC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FontMetrics m = font_metrics(open_test_font(c.file, 0));
    EXPECT_EQ(m.x_min, c.metrics.x_min);
    EXPECT_EQ(m.y_min, c.metrics.y_min);
    EXPECT_EQ(m.x_max, c.metrics.x_max);
    EXPECT_EQ(m.y_max, c.metrics.y_max);
    EXPECT_EQ(m.ascent, c.metrics.ascent);
    EXPECT_EQ(m.descent, c.metrics.descent);
    EXPECT_EQ(m.cap_height, c.metrics.cap_height);
    EXPECT_EQ(m.italic_angle, c.metrics.italic_angle);
    EXPECT_EQ(m.stem_v, c.metrics.stem_v);
    EXPECT_EQ(m.flags, c.metrics.flags);
  }
}

// The usage bits of tables before version 3 could be combined; the least restrictive applies.
TEST(FontProgram, ReadsTheEmbeddingLicenceFromFsType) {
  const struct {
    std::uint16_t fs_type;
    // Where several usage bits are set, 0x0006 (2 and 4) yields preview_and_print and 0x000A (2
    // and 8) yields editable: the restricted bit counts only when it stands alone among them.
    FontUsage usage;
    // The two flags are independent of the usage bits: 0x0302 is 0x0200, 0x0100 and 0x0002, hence
    // bitmap only, no subsetting and restricted.
    bool no_subsetting;
    bool bitmap_only;
  } cases[] = {
      {0x0000, FontUsage::installable, false, false},
      {0x0002, FontUsage::restricted, false, false},
      {0x0004, FontUsage::preview_and_print, false, false},
      {0x0008, FontUsage::editable, false, false},
      {0x0006, FontUsage::preview_and_print, false, false},
      {0x000A, FontUsage::editable, false, false},
      {0x0100, FontUsage::installable, true, false},
      {0x0200, FontUsage::installable, false, true},
      {0x0302, FontUsage::restricted, true, true},
      {0x0104, FontUsage::preview_and_print, true, false},
  };
  const std::string tiny = read_file(TINY_RESTRICTED_FONT_FILE);
  // font_table returns zeros for a missing table, and the writes below would then land in the
  // file's table directory. A table that is found has an entry of at least 12.
  ASSERT_NE(font_table(tiny, "OS/2").entry, 0u);
  // fsType follows four 16-bit fields of the OS/2 table, hence 8 bytes in.
  const std::size_t fs_type_at = font_table(tiny, "OS/2").offset + 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fs_type);
    // A fresh copy for each row, so that no row depends on the bytes written by another.
    std::string bytes = tiny;
    // Font files are big-endian: 0x0302 is written as 03, then 02. The table's checksum is left as
    // it was, and the face is still expected to open.
    bytes[fs_type_at] = static_cast<char>(c.fs_type >> 8);
    bytes[fs_type_at + 1] = static_cast<char>(c.fs_type & 0xFF);
    FontFace face;
    std::string err;
    ASSERT_TRUE(
        open_font_face("tiny.ttf", std::make_shared<const std::string>(bytes), 0, &face, &err))
        << err;
    const EmbeddingLicence licence = font_embedding_licence(face);
    EXPECT_EQ(licence.fs_type, c.fs_type);
    EXPECT_EQ(licence.usage, c.usage);
    EXPECT_EQ(licence.no_subsetting, c.no_subsetting);
    EXPECT_EQ(licence.bitmap_only, c.bitmap_only);
  }
  // The fixture as fontTools wrote it, and Debian's fonts, which allow embedding.
  EXPECT_EQ(font_embedding_licence(open_test_font(TINY_RESTRICTED_FONT_FILE, 0)).usage,
            FontUsage::restricted);
  for (const std::string file : {NOTO_SANS_CJK_FILE, IPAEX_GOTHIC_FILE, NOTO_SANS_FILE}) {
    const EmbeddingLicence licence = font_embedding_licence(open_test_font(file, 0));
    EXPECT_EQ(licence.fs_type, 0) << file;
    EXPECT_EQ(licence.usage, FontUsage::installable) << file;
  }
}

TEST(FontProgram, RefusesWhatIsNoFontToEmbedWithAMessageNamingTheFile) {
  const std::string tiny = read_file(TINY_RESTRICTED_FONT_FILE);
  std::string without_cmap = tiny;
  // Only the four tag bytes in the table directory change, so the length and all offsets stay
  // valid and the table merely can no longer be found by its name.
  without_cmap.replace(font_table(tiny, "cmap").entry, 4, "xmap");
  std::string without_outlines = tiny;
  without_outlines.replace(font_table(tiny, "glyf").entry, 4, "xlyf");
  const std::string cjk = read_file(NOTO_SANS_CJK_FILE);
  const struct {
    const char* name;
    // A std::string because the contents may hold NUL bytes. The collection header is built with
    // an explicit length of 12, as the literal alone would end after "ttcf"; the last four of its
    // bytes state a count of zero fonts.
    std::string bytes;
    // Index 1 of a single font and index 10 of ten faces are each one past the last valid face.
    unsigned index;
    // Compared as a whole, so any change to the wording in open_font_face has to be made here too.
    const char* message;
  } cases[] = {
      {"empty", "", 0, "f.ttf: the file is empty"},
      {"text", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", 0, "f.ttf: not a TrueType or OpenType font"},
      {"a bare collection header", std::string("ttcf\0\1\0\0\0\0\0\0", 12), 0,
       "f.ttf: not a TrueType or OpenType font"},
      {"face 1 of a single font", tiny, 1,
       "f.ttf: there is no face 1: the file holds one font, face 0"},
      {"face 10 of a collection", cjk, 10,
       "f.ttf: there is no face 10: the collection has 10 faces, numbered 0 to 9"},
      {"no cmap", without_cmap, 0, "f.ttf: face 0 is not a font to embed: it has no 'cmap' table"},
      {"no outlines", without_outlines, 0,
       "f.ttf: face 0 is not a font to embed: it has no outlines (no 'glyf', 'CFF ' or 'CFF2' "
       "table)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FontFace face;
    std::string err;
    EXPECT_FALSE(open_font_face("f.ttf", std::make_shared<const std::string>(c.bytes), c.index,
                                &face, &err));
    EXPECT_EQ(err, c.message);
  }
  unsigned count = 7;
  std::string err;
  EXPECT_FALSE(count_font_faces("g.otf", "", &count, &err));
  EXPECT_EQ(err, "g.otf: the file is empty");
  // The same err is passed again, so the exact comparison also shows that a new message replaces
  // the old one instead of being appended.
  EXPECT_FALSE(count_font_faces("g.otf", "not a font", &count, &err));
  EXPECT_EQ(err, "g.otf: not a TrueType or OpenType font");
}

}  // namespace
