// The tests' fixture encoder, which works from our decoders' tables so that it runs where there
// is no iconv, writes what glibc's iconv writes, character by character and across the changes
// of character set in ISO-2022-JP.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "support/fixture_encoding.h"

namespace {

// `utf8` converted by glibc with the shift state closed; false when glibc cannot convert it.
bool iconv_encoded(iconv_t converter, const std::string& utf8, std::string* out) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  out->assign(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* written = out->data();
  std::size_t room = out->size();
  const bool converted = iconv(converter, &in, &in_left, &written, &room) != static_cast<std::size_t>(-1) &&
                         iconv(converter, nullptr, nullptr, &written, &room) != static_cast<std::size_t>(-1);
  out->resize(out->size() - room);
  return converted;
}

std::string utf8_of(std::uint32_t point) {
  std::string text;
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (point >> 18));
    text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  return text;
}

// Every character our encoder writes, between ASCII letters (which make ISO-2022-JP change its
// character set on both sides), is written as glibc writes it; the characters it refuses are
// those glibc only writes one way (fallbacks its decoder does not read back) or not at all.
TEST(FixtureEncoding, EveryCharacterAsGlibcWritesIt) {
  for (const char* encoding :
       {"CP932", "EUC-JP", "ISO-2022-JP", "UTF-16", "UTF-16LE", "UTF-16BE"}) {
    iconv_t converter = iconv_open(encoding, "UTF-8");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    int written = 0;
    // The Japanese encodings end at the BMP; beyond it, only surrogate pairs are to be checked.
    for (std::uint32_t point = 1; point <= 0x10FFFF; point += point < 0x10000 ? 1 : 0x3FF) {
      if (point >= 0xD800 && point <= 0xDFFF) continue;
      // Built by appending: gcc 12 warns falsely (-Wrestrict) on a literal + a temporary.
      std::string text = "a";
      text += utf8_of(point);
      text += utf8_of(point);
      text += "z\n";
      std::string ours;
      try {
        ours = encoded_from_tables(text, encoding);
      } catch (const std::invalid_argument&) {
        continue;
      }
      ++written;
      std::string theirs;
      ASSERT_TRUE(iconv_encoded(converter, text, &theirs)) << encoding << " U+" << std::hex << point;
      ASSERT_EQ(ours, theirs) << encoding << " U+" << std::hex << point;
    }
    iconv_close(converter);
    EXPECT_GT(written, 6000) << encoding;  // ASCII and JIS X 0208 at the least
  }
}

TEST(FixtureEncoding, TextsAsGlibcWritesThem) {
  const struct {
    const char* encoding;
    std::string text;
  } cases[] = {
      {"CP932", ""},
      {"CP932", "\"関数\",\"ソース\"\r\n半角ｶﾅ①Ⅱ㈱≒∵ⅰ￢\n"},
      {"EUC-JP", "\"関数\",\"ソース\"\r\n半角ｶﾅ≒∵\n"},
      {"ISO-2022-JP", ""},
      {"ISO-2022-JP", "plain"},
      {"ISO-2022-JP", "関数,ソース\r\n"},
      // JIS X 0201 Roman holds ¥ and ‾, and ASCII but for the backslash and the tilde.
      {"ISO-2022-JP", "¥‾a\\~あ¥\n"},
      {"ISO-2022-JP", "a¥b‾c\\"},
      {"ISO-2022-JP", "あ い¥ ‾\tう\r\n"},
  };
  for (const auto& c : cases) {
    iconv_t converter = iconv_open(c.encoding, "UTF-8");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << c.encoding;
    std::string theirs;
    ASSERT_TRUE(iconv_encoded(converter, c.text, &theirs)) << c.encoding << " " << c.text;
    EXPECT_EQ(encoded_from_tables(c.text, c.encoding), theirs) << c.encoding << " " << c.text;
    iconv_close(converter);
  }
}

}  // namespace
