/*
 * Checks the hex strings, widths, CIDs and /W array of the built-in Japanese font against literal
 * values. The first test runs each string through append_hex_text and text_width_units, so a
 * change that moved drawing without measuring, or the reverse, fails on the named case. The other
 * two pin single table entries and both ends of the width array.
 */
#include "pdf/font_glyphs.h"

#include <gtest/gtest.h>

#include <bitset>
#include <string>

namespace {

TEST(FontGlyphs, DrawsMappedCharactersAndReplacesTheRest) {
  const struct {
    const char* name;
    std::string text;
    const char* hex;
    std::int64_t width;  // thousandths of the font size
  } cases[] = {
      {"proportional Latin", "A", "<0041>", 727},
      {"digits and point", "100.0", "<003100300030002E0030>", 668 * 4 + 305},
      {"blank", " ", "<0020>", 277},
      {"tilde, the last proportional code", "~", "<007E>", 668},
      {"backslash maps to a full-width CID", "\\", "<005C>", 1000},
      {"yen sign takes the backslash's proportional slot", "\u00A5", "<00A5>", 668},
      {"Latin-1 letter", "\u00E9", "<00E9>", 1000},
      {"half-width katakana", "\uFF71", "<FF71>", 500},
      {"kanji and kana", "\u65E5\u672C\u3042", "<65E5672C3042>", 3000},
      {"PDF string delimiters stay plain codes", "()", "<00280029>", 445 * 2},
      {"empty text", "", "<>", 0},
      {"tab is unmapped", "\t", "<3013>", 1000},
      {"line feed is unmapped", "\n", "<3013>", 1000},
      {"no-break space is unmapped", "\u00A0", "<3013>", 1000},
      {"Hangul is unmapped", "\uAC00", "<3013>", 1000},
      {"private use is unmapped", "\uE000", "<3013>", 1000},
      {"outside the BMP: one mark, not two", "a\U0001F600b", "<006130130062>",
       555 + 1000 + 609},
      {"malformed UTF-8 byte", "a\xFF", "<00613013>", 555 + 1000},
      // A sequence cut short is one ill-formed sequence: one mark.
      {"truncated UTF-8 sequence", "\xE6\x97", "<3013>", 1000},
      {"truncated, then a character", "\xE6\x97\xE6\x97\xA5", "<301365E5>", 2000},
      {"the mark itself", "\u3013", "<3013>", 1000},
  };
  for (const auto& c : cases) {
    std::string hex;
    DrawnCodes drawn;
    // The call appends to hex and only sets bits in drawn, so both are made anew for each case;
    // shared ones would carry codes over from the case before.
    append_hex_text(c.text, &hex, &drawn);
    EXPECT_EQ(hex, c.hex) << c.name;
    EXPECT_EQ(text_width_units(c.text), c.width) << c.name;
    // The codes marked drawn are the codes written.
    std::bitset<0x10000> written;
    // Starts past the '<' and stops before the '>': "<0041>" has size 6, so i = 1 is read and i =
    // 5 ends the loop, while "<>" reads nothing.
    for (std::size_t i = 1; i + 4 < hex.size(); i += 4) {
      written.set(std::stoul(hex.substr(i, 4), nullptr, 16));
    }
    EXPECT_EQ(drawn.used, written) << c.name;
  }
}

TEST(FontGlyphs, CidsFollowTheCMap) {
  const struct {
    char32_t code_point;
    std::uint16_t cid;
  } cases[] = {
      {U' ', 1},       {U'[', 60},       {U'\\', 97},  {U']', 62},     {U'~', 95},
      {0xA5, 61},      {0xFF61, 327},    {0xFF9F, 389}, {0x1F, 0},     {0xD7FF, 0},
      {0x10000, 0},    {0xAC00, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(unijis_cid(c.code_point), c.cid) << std::hex << unsigned(c.code_point);
  }
  // The mark needs a CID of its own, since it stands in for characters that have none.
  EXPECT_NE(unijis_cid(MISSING_GLYPH_MARK), 0);
}

TEST(FontGlyphs, WidthArrayMatchesTheMetrics) {
  const std::string array = cid_width_array();
  EXPECT_EQ(array.substr(0, 18), "[ 1 [ 277 305 500 ");
  EXPECT_TRUE(array.ends_with(" 449 246 449 668 ] 231 632 500 ]")) << array;
}

}  // namespace
