// Decoding: one case or more for every kind of decoder, its characters and how it stops.
#include <gtest/gtest.h>

#include <string>

#include "decoding/strict_decode.h"

using namespace std::literals;

namespace {

TEST(StrictDecode, ByteSequences) {
  struct Case {
    std::string encoding;
    std::string_view bytes;
    std::string_view text;  // the UTF-8 text, when the bytes decode
    bool truncated = false;
    std::size_t offset = 0;  // where decoding stops, when they do not
    std::size_t line = 1;
  };
  const std::string_view FAILS = "<fails>";
  const Case cases[] = {
      {"UTF-8", "a\xE3\x81\x82", "a\xE3\x81\x82"},
      {"UTF-8", "\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},  // the caller drops the mark
      {"UTF-8", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"UTF-8", "\xF4\x90\x80\x80", FAILS, false, 0},      // beyond U+10FFFF
      {"UTF-8", "\xC0\xAF", FAILS, false, 0},              // overlong
      {"UTF-8", "ab\xED\xA0\x80", FAILS, false, 2},        // surrogate
      {"UTF-8", "\xE3\x81" "a", FAILS, false, 0},
      {"UTF-8", "a\r\nb\rc\nd\xE3\x81", FAILS, true, 8, 4},
      {"UTF-8", "12345678\x80", FAILS, false, 8},
      {"CP932", "\x87\x40\x87\x8A\x87\x55", "①㈱Ⅱ"},
      {"CP932", "\xB6\xC5\\", "ｶﾅ\\"},
      {"CP932", "a\r\nb\rc\nd\xFD", FAILS, false, 8, 4},
      {"CP932", "\x80", FAILS, false, 0},
      {"CP932", "\x81\x20", FAILS, false, 0},
      {"CP932", "a\x81", FAILS, true, 1},
      {"EUC-JP", "\xA4\xA2\x8E\xB6", "あｶ"},
      {"EUC-JP", "\xA4\xA2\x87\x8A", FAILS, false, 2},  // CP932's ㈱ would be C1 controls
      {"EUC-JP", "\xA4\x87", FAILS, false, 0},          // a lead byte cut off by a C1 byte
      {"EUC-JP", "\xA4\x41", FAILS, false, 0},
      {"EUC-JP", "\n\xA4", FAILS, true, 1, 2},
      {"UTF-16LE", "\x42\x30\n\x00"sv, "あ\n"},
      {"UTF-16BE", "\x30\x42"sv, "あ"},
      {"UTF-16LE", "\x00\xDC\x00\x00"sv, FAILS, false, 0},  // lone low surrogate
      {"UTF-16LE", "a\x00" "b"sv, FAILS, true, 2},
      {"ISO-2022-JP", "\x1B$B$\"\x1B(B", "あ"},
      {"EUC-JP", "\x8F\xB0\xA1", "丂"},  // JIS X 0212, three bytes
      {"EUC-JP", "\x8F\xB0", FAILS, true, 0},
      {"GB18030", "\x81\x30\x81\x30\x95\x32\x82\x36", "\u0080\U00020000"},
      {"GB18030", "\x81\x30\x20", FAILS, true, 0},   // four bytes are read before any is checked
      {"GB18030", "\x81\x30\x20\x30", FAILS, false, 0},
      {"EUC-TW", "\x8E\xA2\xA1\xA1\xC4\xA1", "乂一"},  // plane 2 in four bytes, plane 1 in two
      {"BIG5", "\xA4\x40", "一"},
      {"UHC", "\x81\x41", "갂"},
      {"UHC", "a\xA2\xE8" "b", FAILS, false, 1},  // U+327E, refused where it starts
      {"WINDOWS-1258", "a\xCC", "à"},           // a letter and a combining grave accent join
      {"WINDOWS-1255", "\xF9\xCC\xD1", "\uFB2C"},  // shin, dagesh, shin dot: joined twice
      {"KOI8-R", "\xC1", "а"},
      {"TIS-620", "\xA1", "ก"},
      {"UTF-32LE", "\x00\x00\x01\x00"sv, "\U00010000"},
      {"UTF-32BE", "\x00\x00\xD8\x00"sv, FAILS, false, 0},
      {"UTF-32LE", "a\x00\x00\x00" "b"sv, FAILS, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding + " " + std::string(c.bytes));
    std::string text;
    DecodeFailure failure;
    const bool decoded = decode_strictly(c.bytes, c.encoding, &text, &failure);
    if (c.text != FAILS) {
      ASSERT_TRUE(decoded);
      EXPECT_EQ(text, c.text);
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_FALSE(failure.unknown_encoding);
      EXPECT_EQ(failure.truncated, c.truncated);
      EXPECT_EQ(failure.offset, c.offset);
      EXPECT_EQ(failure.byte, static_cast<unsigned char>(c.bytes[c.offset]));
      EXPECT_EQ(failure.line, c.line);
    }
  }
  DecodeFailure failure;
  std::string text;
  EXPECT_FALSE(decode_strictly("a", "NO-SUCH-ENCODING", &text, &failure));
  EXPECT_TRUE(failure.unknown_encoding);
}

}  // namespace
