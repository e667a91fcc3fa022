/*
 * Makes subsets of real fonts with subset_font_face, then reopens the bytes and compares them with
 * the source face, or makes them twice and compares the results. Both tests walk SUBSET_CASES,
 * which covers TrueType and CFF outlines and a collection face other than the first.
 */
#include "pdf/font_subset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pdf/font_program.h"
#include "pdf/font_test_util.h"
#include "support/files.h"

namespace {

// The face must have each character of both strings, since glyphs_of fails the test for a missing
// one, and the two strings must share no glyph.
struct SubsetCase {
  std::string file;
  unsigned index;
  std::u32string kept;     // characters whose glyphs are asked for
  std::u32string dropped;  // characters whose glyphs are not
};

const SubsetCase SUBSET_CASES[] = {
    {IPAEX_GOTHIC_FILE, 0, U"\u3042\u6F22A\u0141\u017A \u3013", U"B\u3044"},
    {NOTO_SANS_FILE, 0, U"A\u0141\u017A\u03A9\u0416", U"B\u00E9"},
    {NOTO_SANS_CJK_FILE, 0, U"\u3042\u6F22A\uD55C\U00020BB7\u3013", U"B\u3044"},
    {NOTO_SANS_CJK_FILE, 1, U"\uD55C\uAE00A", U"B\uAC00"},
};

TEST(FontSubset, KeepsTheAskedGlyphsAtTheirIdsWithTheirAdvancesAndNoOthers) {
  for (const SubsetCase& c : SUBSET_CASES) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    const FontFace face = open_test_font(c.file, c.index);
    const std::vector<std::uint32_t> kept = glyphs_of(face, c.kept);
    const std::vector<std::uint32_t> dropped = glyphs_of(face, c.dropped);
    std::string subset, err;
    ASSERT_TRUE(subset_font_face(face, kept, &subset, &err)) << err;
    // Keeping ids has a cost: U+20BB7 is glyph 59625 in Noto Sans CJK, so that subset spans at
    // least 59626 ids for a handful of outlines, and must still stay under a tenth.
    EXPECT_LT(subset.size(), face.bytes.size() / 10);

    FontFace made;
    ASSERT_TRUE(
        open_font_face("subset", std::make_shared<const std::string>(subset), 0, &made, &err))
        << err;
    EXPECT_EQ(font_family_name(made), font_family_name(face));
    EXPECT_EQ(font_outline_format(made), font_outline_format(face));
    EXPECT_EQ(font_units_per_em(made), font_units_per_em(face));
    // Glyph ids kept: the subset runs up to the highest glyph kept.
    EXPECT_EQ(font_glyph_count(made), *std::max_element(kept.begin(), kept.end()) + 1);
    for (const std::uint32_t glyph : kept) {
      SCOPED_TRACE("kept glyph " + std::to_string(glyph));
      EXPECT_EQ(font_glyph_advance(made, glyph), font_glyph_advance(face, glyph));
      // Compared with the source instead of required, because a kept character may be a space.
      EXPECT_EQ(font_glyph_has_outline(made, glyph), font_glyph_has_outline(face, glyph));
    }
    for (const std::uint32_t glyph : dropped) {
      SCOPED_TRACE("dropped glyph " + std::to_string(glyph));
      // Without an outline in the source, its absence from the subset would prove nothing.
      EXPECT_TRUE(font_glyph_has_outline(face, glyph));
      EXPECT_FALSE(font_glyph_has_outline(made, glyph));
    }
    // Glyph 0 is not in the list of characters asked for; the subsetter adds it itself.
    EXPECT_TRUE(font_glyph_has_outline(made, 0)) << ".notdef keeps its outline";
  }
}

// A report made twice must be the same bytes: the subset depends on the font and the glyphs
// alone, not on their order, their repeats, the face's opening or the clock.
TEST(FontSubset, MakesTheSameBytesForTheSameGlyphs) {
  for (const SubsetCase& c : SUBSET_CASES) {
    SCOPED_TRACE(c.file + " face " + std::to_string(c.index));
    const FontFace first_face = open_test_font(c.file, c.index);
    const FontFace second_face = open_test_font(c.file, c.index);
    std::vector<std::uint32_t> glyphs = glyphs_of(first_face, c.kept);
    std::string first, second, err;
    ASSERT_TRUE(subset_font_face(first_face, glyphs, &first, &err)) << err;
    std::reverse(glyphs.begin(), glyphs.end());
    // Glyphs a, b, c have become c, b, a and now c, b, a, c: another order and one repeat.
    glyphs.push_back(glyphs.front());
    ASSERT_TRUE(subset_font_face(second_face, glyphs, &second, &err)) << err;
    EXPECT_EQ(sha256_text(first), sha256_text(second));
    EXPECT_EQ(first, second);
  }
}

}  // namespace
