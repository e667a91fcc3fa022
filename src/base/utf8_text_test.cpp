/*
 * Tests how ill-formed UTF-8 is replaced and how far each read advances. The first test runs a
 * table of byte strings through valid_utf8(); the second steps through one string with
 * next_code_point() and records the position after each code point.
 */
#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A std::string and not a literal, so that R + R in the table concatenates.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// Each maximal ill-formed subsequence becomes one U+FFFD; well-formed text stays as it is.
TEST(Utf8Text, IllFormedSequencesBecomeOneReplacementEachMaximalSubpart) {
  // ED A0 80 gives three replacements: A0 may not follow ED, so ED stands alone, and neither A0
  // nor 80 can begin a sequence. E3 81 gives one, since 81 may follow E3 and just the third byte
  // is lacking.
  const struct {
    const char* what;
    std::string bytes;
    std::string valid;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII with NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"two, three, four bytes", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
      {"the last scalar value", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},
      {"U+FFFD itself", R, R},
      {"overlong slash", "..\xC0\xAF..\xC0\xAF" "evil.csv",
       ".." + R + R + ".." + R + R + "evil.csv"},
      {"overlong two-byte C1", "\xC1\xBF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"overlong four-byte", "\xF0\x80\x80\xAF", R + R + R + R},
      {"high surrogate", "\xED\xA0\x80", R + R + R},
      {"low surrogate", "\xED\xBF\xBF", R + R + R},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"F5 and up", "\xF5\x80\x80\x80\xFF", R + R + R + R + R},
      {"five-byte form", "\xF8\x88\x80\x80\x80", R + R + R + R + R},
      {"lone continuation bytes", "\x80\xBF", R + R},
      {"two-byte cut short", "a\xC3", "a" + R},
      {"three-byte cut short by the end", "\xE3\x81", R},
      {"three-byte cut short by ASCII", "\xE3\x81" "a", R + "a"},
      {"four-byte cut short after three", "\xF0\x9F\x98" "x", R + "x"},
      {"a lead byte breaks a sequence", "\xE3\x81\xE3\x81\x82", R + "\xE3\x81\x82"},
      {"cut short twice", "\xF1\x80\xF1\x80\x80", R + R},
      {"Latin-1 bytes", "caf\xE9 \xFF\xFE", "caf" + R + " " + R + R},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valid_utf8(c.bytes), c.valid) << c.what;
  }
}

// The code points as they are read, and where each one ends.
TEST(Utf8Text, CodePointsAndTheirEnds) {
  // The literal is split before B, which is a hexadecimal digit and would otherwise join the \x81
  // escape.
  const std::string text = "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xE3\x81" "B";
  // E3 81 fills bytes 10 and 11 and B breaks it, so the replacement ends at 12 and B is still
  // read, ending at 13.
  const std::vector<std::pair<char32_t, std::size_t>> expected = {
      {U'A', 1}, {0xE9, 3}, {0x3042, 6}, {0x1F600, 10}, {REPLACEMENT_CHARACTER, 12}, {U'B', 13}};
  std::vector<std::pair<char32_t, std::size_t>> read;
  // The loop has no step of its own: next_code_point() consumes at least one byte.
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t code = next_code_point(text, &pos);
    read.emplace_back(code, pos);
  }
  EXPECT_EQ(read, expected);
}

}  // namespace
