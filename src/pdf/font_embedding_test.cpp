/*
 * Checks the embedding plan, the codes written for glyphs, the font programs and the stated
 * widths, on full-size fonts and on tiny ones. Most tests open a face, get its plan from plan_of()
 * and pass both on to the function under test. TrueType programs are opened again as fonts and
 * compared with the face they came from, while CFF programs are compared as bytes. Restricted
 * licences, CFF2 outlines and odd widths are made by patching a font's bytes in memory.
 */
#include "pdf/font_embedding.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pdf/font_program.h"
#include "pdf/font_test_util.h"
#include "support/files.h"

namespace {

// EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a failure
// the test goes on with whatever the plan holds, by default TrueType with no glyphs, so later
// failures in the same test may only follow from this one.
FontEmbedding plan_of(const FontFace& face) {
  FontEmbedding embedding;
  std::string err;
  EXPECT_TRUE(plan_font_embedding(face, &embedding, &err)) << err;
  return embedding;
}

constexpr std::uint16_t NO_SUBSETTING = 0x0100;

// The cids column is empty wherever the code is the glyph id: for TrueType, for name-keyed CFF and
// for a CID-keyed font with the identity charset. The last row repeats the CID-keyed font with a
// restricted licence: whole_font changes, but kind and codes must not.
TEST(FontEmbedding, PlansEachFaceByItsOutlinesCharsetAndLicence) {
  const struct {
    std::string name;
    std::string bytes;
    unsigned index;
    FontProgramKind kind;
    unsigned glyph_count;
    std::vector<std::uint16_t> cids;
    bool whole;
  } cases[] = {
      {"IPAex Gothic",
       read_file(IPAEX_GOTHIC_FILE),
       0,
       FontProgramKind::truetype,
       12239,
       {},
       false},
      {"Noto Sans", read_file(NOTO_SANS_FILE), 0, FontProgramKind::truetype, 3317, {}, false},
      // Adobe-Identity-0 with the identity charset: the code is the glyph id.
      {"Noto Sans CJK JP",
       read_file(NOTO_SANS_CJK_FILE),
       0,
       FontProgramKind::cff_cid_keyed,
       65535,
       {},
       false},
      {"CID-keyed",
       read_file(TINY_CID_KEYED_FONT_FILE),
       0,
       FontProgramKind::cff_cid_keyed,
       6,
       {0, 17, 3, 200, 201, 202},
       false},
      {"name-keyed",
       read_file(TINY_NAME_KEYED_FONT_FILE),
       0,
       FontProgramKind::cff_name_keyed,
       6,
       {},
       false},
      {"collection face 0",
       read_file(TINY_COLLECTION_FILE),
       0,
       FontProgramKind::truetype,
       4,
       {},
       false},
      {"collection face 1, no subsetting",
       read_file(TINY_COLLECTION_FILE),
       1,
       FontProgramKind::truetype,
       4,
       {},
       true},
      {"CID-keyed, no subsetting",
       with_fs_type(read_file(TINY_CID_KEYED_FONT_FILE), NO_SUBSETTING),
       0,
       FontProgramKind::cff_cid_keyed,
       6,
       {0, 17, 3, 200, 201, 202},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The face is a temporary that ends with this statement. The plan holds only values of its
    // own, so it can be examined afterwards.
    const FontEmbedding embedding = plan_of(open_test_face(c.name, c.bytes, c.index));
    EXPECT_EQ(embedding.kind, c.kind);
    EXPECT_EQ(embedding.glyph_count, c.glyph_count);
    EXPECT_EQ(embedding.cid_of_glyph, c.cids);
    EXPECT_EQ(embedding.whole_font, c.whole);
  }

  std::string cff2 = read_file(TINY_NAME_KEYED_FONT_FILE);
  // Renames the first "CFF " in the file, which has to be the tag in the table directory. The new
  // tag is as long as the old one, so no table moves.
  cff2.replace(cff2.find("CFF "), 4, "CFF2");
  FontEmbedding embedding;
  std::string err;
  EXPECT_FALSE(plan_font_embedding(open_test_face("v.otf", cff2), &embedding, &err));
  EXPECT_EQ(err,
            "v.otf: face 0 is not a font to embed: its outlines are CFF2, and only TrueType "
            "('glyf') and CFF ('CFF ') outlines can be embedded");
}

// The rows pair the last glyph with the first one past it: 5 and 6 for a font of six glyphs, 65534
// and 65535 for one of 65535. The final row would give 5 instead of 0 if the glyph id were cut to
// 16 bits before the range check.
TEST(FontEmbedding, WritesTheCidOrTheGlyphIdAsTheCode) {
  const FontEmbedding cid_keyed = plan_of(open_test_font(TINY_CID_KEYED_FONT_FILE));
  const FontEmbedding name_keyed = plan_of(open_test_font(TINY_NAME_KEYED_FONT_FILE));
  const FontEmbedding noto_cjk = plan_of(open_test_font(NOTO_SANS_CJK_FILE));
  const FontEmbedding ipaex = plan_of(open_test_font(IPAEX_GOTHIC_FILE));
  const struct {
    const char* name;
    // A reference, so the plans above must live as long as this table.
    const FontEmbedding& embedding;
    std::uint32_t glyph;
    std::uint16_t code;
  } cases[] = {
      {"CID-keyed .notdef", cid_keyed, 0, 0},
      {"CID-keyed glyph 1", cid_keyed, 1, 17},
      {"CID-keyed glyph 2", cid_keyed, 2, 3},
      {"CID-keyed last glyph", cid_keyed, 5, 202},
      {"CID-keyed past the last", cid_keyed, 6, 0},
      {"name-keyed glyph 3", name_keyed, 3, 3},
      {"name-keyed past the last", name_keyed, 6, 0},
      {"Noto Sans CJK JP あ", noto_cjk, 1461, 1461},
      {"Noto Sans CJK JP last glyph", noto_cjk, 65534, 65534},
      {"Noto Sans CJK JP past the last", noto_cjk, 65535, 0},
      {"TrueType", ipaex, 9559, 9559},
      {"TrueType past the last", ipaex, 12239, 0},
      {"TrueType far past the last", ipaex, 0x10000 + 5, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glyph_code(c.embedding, c.glyph), c.code) << c.name;
  }
}

using Face = std::unique_ptr<hb_face_t, void (*)(hb_face_t*)>;
using Blob = std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)>;

// A copy of the table, or "" where the face has none; the tests below rely on that to tell that a
// table is absent.
std::string table_of(hb_face_t* face, hb_tag_t tag) {
  Blob blob(hb_face_reference_table(face, tag), hb_blob_destroy);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  return std::string(data ? data : "", length);
}

// One face, the characters its program is made for, some that must be left out, and the PDF names
// expected with it. The strings hold whole code points, so a character beyond U+FFFF is still one
// element. In this file the dropped characters are checked for TrueType rows alone.
struct ProgramCase {
  std::string file;
  unsigned index;
  std::u32string kept;
  std::u32string dropped;
  const char* file_key;
  const char* file_subtype;
  const char* cid_font_subtype;
};

// Two tests run over these rows, so a new row must suit both: its characters need glyphs in the
// face, and the program must be a subset. The rows cover all three kinds, and a collection's
// second face as well as its first.
const ProgramCase PROGRAM_CASES[] = {
    {IPAEX_GOTHIC_FILE, 0, U"\u3042\u6F22A\u0141\u017A \u3013", U"B\u3044", "/FontFile2", "",
     "/CIDFontType2"},
    {NOTO_SANS_FILE, 0, U"A\u0141\u017A\u03A9\u0416", U"B\u00E9", "/FontFile2", "",
     "/CIDFontType2"},
    {NOTO_SANS_CJK_FILE, 0, U"\u3042\u6F22A\uD55C\U00020BB7\u3013", U"B\u3044", "/FontFile3",
     "/CIDFontType0C", "/CIDFontType0"},
    {NOTO_SANS_CJK_FILE, 1, U"\uD55C\uAE00A", U"B\uAC00", "/FontFile3", "/CIDFontType0C",
     "/CIDFontType0"},
    {TINY_CID_KEYED_FONT_FILE, 0, U"AC", U"BD", "/FontFile3", "/CIDFontType0C", "/CIDFontType0"},
    {TINY_NAME_KEYED_FONT_FILE, 0, U"AC", U"BD", "/FontFile3", "/CIDFontType0C", "/CIDFontType0"},
    {TINY_COLLECTION_FILE, 0, U"B", U"A", "/FontFile2", "", "/CIDFontType2"},
};

// What HarfBuzz can check of a program; fontTools reads the CFF programs back on Linux.
TEST(FontEmbedding, EmbedsASubsetOfTheGlyphsAskedForUnderTheKeysOfItsKind) {
  for (const ProgramCase& c : PROGRAM_CASES) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    const FontFace face = open_test_font(c.file, c.index);
    const FontEmbedding embedding = plan_of(face);
    const std::vector<std::uint32_t> kept = glyphs_of(face, c.kept);
    FontProgram program;
    std::string err;
    ASSERT_TRUE(embedded_font_program(face, embedding, kept, &program, &err)) << err;
    EXPECT_EQ(program.file_key, c.file_key);
    EXPECT_EQ(program.file_subtype, c.file_subtype);
    EXPECT_EQ(program.cid_font_subtype, c.cid_font_subtype);
    if (embedding.kind != FontProgramKind::truetype) {
      // The bare CFF data: its header, version 1.
      ASSERT_GE(program.bytes.size(), 4u);
      EXPECT_EQ(program.bytes[0], '\x01');
      const std::string whole_cff = table_of(face.face.get(), HB_TAG('C', 'F', 'F', ' '));
      // The hundredth is asked only of tables above 1,000,000 bytes: one of 5,000,000 must shrink
      // below 50,000. In a tiny font the header and dictionaries weigh too much for such a ratio.
      if (whole_cff.size() > 1000000) {
        EXPECT_LT(program.bytes.size(), whole_cff.size() / 100);
      }
      // What follows opens the program as a font file, which bare CFF data is not.
      continue;
    }
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    EXPECT_EQ(program.bytes.substr(0, 4), std::string("\0\1\0\0", 4)) << "one TrueType font";
    const FontFace made = open_test_face("program", program.bytes);
    for (const std::uint32_t glyph : kept) {
      EXPECT_EQ(font_glyph_advance(made, glyph_code(embedding, glyph)),
                font_glyph_advance(face, glyph));
      EXPECT_EQ(font_glyph_has_outline(made, glyph_code(embedding, glyph)),
                font_glyph_has_outline(face, glyph));
    }
    // The subset keeps glyph ids, so a dropped glyph is looked up under its old id and must have
    // lost its outline.
    for (const std::uint32_t glyph : glyphs_of(face, c.dropped)) {
      EXPECT_FALSE(font_glyph_has_outline(made, glyph)) << glyph;
    }
    // Neither hints nor layout tables: a PDF reader uses neither.
    for (const char* tag : {"fpgm", "prep", "cvt ", "GSUB", "GPOS", "GDEF"}) {
      EXPECT_EQ(table_of(made.face.get(), hb_tag_from_string(tag, 4)), "") << tag;
    }
    for (const char* tag :
         {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cmap", "OS/2", "name", "post"}) {
      EXPECT_NE(table_of(made.face.get(), hb_tag_from_string(tag, 4)), "") << tag;
    }
  }
}

TEST(FontEmbedding, EmbedsAFontThatForbidsSubsettingWhole) {
  std::string err;
  FontProgram program;
  // A single font file: its bytes as they are, whatever glyphs are asked for.
  const std::string single = with_fs_type(read_file(TINY_RESTRICTED_FONT_FILE), NO_SUBSETTING);
  const FontFace single_face = open_test_face("s.ttf", single);
  ASSERT_TRUE(embedded_font_program(single_face, plan_of(single_face), {2}, &program, &err)) << err;
  EXPECT_EQ(program.bytes, single);
  EXPECT_EQ(program.file_key, "/FontFile2");

  // A CFF font: its bare 'CFF ' table as it is.
  const std::string cff = with_fs_type(read_file(TINY_CID_KEYED_FONT_FILE), NO_SUBSETTING);
  const FontFace cff_face = open_test_face("c.otf", cff);
  ASSERT_TRUE(embedded_font_program(cff_face, plan_of(cff_face), {1}, &program, &err)) << err;
  const FontTable cff_table = font_table(cff, "CFF ");
  // A length of 0 would leave an empty expected string, and the comparison below would say nothing
  // about the table.
  ASSERT_NE(cff_table.length, 0u);
  EXPECT_EQ(program.bytes, cff.substr(cff_table.offset, cff_table.length));
  EXPECT_EQ(program.file_key, "/FontFile3");

  // A face of a collection: a font file of its own holding the face's tables as they are.
  const FontFace member = open_test_font(TINY_COLLECTION_FILE, 1);
  // Glyph 3 alone is asked for; the check of glyph 2 at the end shows that the list was ignored.
  ASSERT_TRUE(embedded_font_program(member, plan_of(member), {3}, &program, &err)) << err;
  EXPECT_EQ(program.bytes.substr(0, 4), std::string("\0\1\0\0", 4));
  const FontFace made = open_test_face("program", program.bytes);
  unsigned faces = 0;
  ASSERT_TRUE(count_font_faces("program", program.bytes, &faces, &err)) << err;
  EXPECT_EQ(faces, 1u);
  // Room for 64 tags, read in one call. A face with more tables would be cut off at 64 in both
  // lists, and the rest would go unchecked.
  hb_tag_t tags[64];
  unsigned count = 64;
  hb_face_get_table_tags(member.face.get(), 0, &count, tags);
  hb_tag_t made_tags[64];
  unsigned made_count = 64;
  hb_face_get_table_tags(made.face.get(), 0, &made_count, made_tags);
  EXPECT_EQ(made_count, count);
  // Keeps the loop below from passing because it had few tables, or none, to compare.
  EXPECT_GE(count, 10u);
  // The one change: head's checksum adjustment is the new file's.
  constexpr std::size_t CHECKSUM_ADJUSTMENT_AT = 8;
  // Tables are fetched by tag, so the new file may hold them in another order. Together with the
  // equal counts this shows that no table was lost, added or altered.
  for (unsigned i = 0; i < count; ++i) {
    char tag[5] = {};
    hb_tag_to_string(tags[i], tag);
    std::string made_table = table_of(made.face.get(), tags[i]);
    std::string member_table = table_of(member.face.get(), tags[i]);
    // The adjustment is computed over the whole file, so it differs once the tables sit in a
    // different one. Zeroing the same four bytes in both copies leaves the rest of 'head' to be
    // compared.
    if (tags[i] == HB_TAG('h', 'e', 'a', 'd')) {
      ASSERT_EQ(made_table.size(), member_table.size());
      made_table.replace(CHECKSUM_ADJUSTMENT_AT, 4, 4, '\0');
      member_table.replace(CHECKSUM_ADJUSTMENT_AT, 4, 4, '\0');
    }
    EXPECT_EQ(made_table, member_table) << tag;
  }
  EXPECT_EQ(font_postscript_name(made), "CovreportTinyPair-Whole");
  EXPECT_TRUE(font_glyph_has_outline(made, 2)) << "a glyph not asked for";
}

// A report made twice must be the same bytes: the program depends on the font and the glyphs
// alone, not on their order, their repeats, or the face's opening.
TEST(FontEmbedding, MakesTheSameBytesForTheSameGlyphs) {
  for (const ProgramCase& c : PROGRAM_CASES) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    // Opened twice, so that anything a face picks up while the first program is made cannot help
    // the second.
    const FontFace first_face = open_test_font(c.file, c.index);
    const FontFace second_face = open_test_font(c.file, c.index);
    std::vector<std::uint32_t> glyphs = glyphs_of(first_face, c.kept);
    FontProgram first, second;
    std::string err;
    ASSERT_TRUE(embedded_font_program(first_face, plan_of(first_face), glyphs, &first, &err))
        << err;
    // Glyphs a, b, c become c, b, a, c: another order and one repeat, but the same set. A row with
    // a single kept glyph tests the repeat alone.
    std::reverse(glyphs.begin(), glyphs.end());
    glyphs.push_back(glyphs.front());
    ASSERT_TRUE(embedded_font_program(second_face, plan_of(second_face), glyphs, &second, &err))
        << err;
    EXPECT_EQ(first.bytes, second.bytes);
  }
}

TEST(FontEmbedding, StatesWidthsInThousandthsRoundedHalvesUp) {
  // The tiny font at 2048 units to the em, its "A" (glyph 2) given each advance in turn.
  const std::string tiny = read_file(TINY_RESTRICTED_FONT_FILE);
  // The units per em are a 16-bit number 18 bytes into 'head'.
  const std::size_t units_at = font_table(tiny, "head").offset + 18;
  // Each full 'hmtx' record takes 4 bytes, the advance first and then the side bearing, so the
  // advance of glyph 2 is 8 bytes in.
  const std::size_t advance_at = font_table(tiny, "hmtx").offset + 2 * 4;
  // 128 and 1152 of 2048 fall on exact halves, 62.5 and 562.5, and must go up to 63 and 563.
  // Beside them, 1 of 2048 is 0.49 and gives 0, and 3 is 1.46 and gives 1. 32767 is the largest
  // advance tried.
  const struct {
    unsigned units_per_em;
    unsigned advance;
    int thousandths;
  } cases[] = {
      {1000, 800, 800},  {1000, 0, 0},         {2048, 2048, 1000},   {2048, 1305, 637},
      {2048, 1077, 526}, {2048, 128, 63},      {2048, 1152, 563},    {2048, 1, 0},
      {2048, 3, 1},      {2048, 32767, 16000}, {1000, 32767, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.advance) + " of " + std::to_string(c.units_per_em));
    // A fresh copy for each case, so that no patch carries over to the next.
    std::string bytes = tiny;
    // Font files store numbers high byte first: 2048 is written as 0x08, 0x00 and 1000 as 0x03,
    // 0xE8.
    bytes[units_at] = static_cast<char>(c.units_per_em >> 8);
    bytes[units_at + 1] = static_cast<char>(c.units_per_em & 0xFF);
    bytes[advance_at] = static_cast<char>(c.advance >> 8);
    bytes[advance_at + 1] = static_cast<char>(c.advance & 0xFF);
    const FontFace face = open_test_face("w.ttf", bytes);
    // These two confirm that the patched bytes are the ones the face reads; otherwise the width
    // below would be checked against the wrong numbers.
    ASSERT_EQ(font_units_per_em(face), c.units_per_em);
    ASSERT_EQ(font_glyph_advance(face, 2), static_cast<int>(c.advance));
    EXPECT_EQ(glyph_width_thousandths(face, 2), c.thousandths);
  }
  // The same rounding on unpatched fonts, starting from a character instead of a glyph id.
  const struct {
    std::string file;
    char32_t code_point;
    int thousandths;
  } fonts[] = {
      {NOTO_SANS_CJK_FILE, U'A', 608},
      {IPAEX_GOTHIC_FILE, U'A', 637},
      {IPAEX_GOTHIC_FILE, U'\u3042', 1000},
      {NOTO_SANS_FILE, U'\u0141', 524},
  };
  for (const auto& c : fonts) {
    const FontFace face = open_test_font(c.file);
    EXPECT_EQ(glyph_width_thousandths(face, font_nominal_glyph(face, c.code_point).value()),
              c.thousandths)
        << c.file;
  }
}

}  // namespace
