// Proof that covreport's decoders read every encoding as glibc's iconv does: the same text for
// what glibc accepts, and for what it refuses the same offset, byte, line and kind of failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "decode_tables/decoder_comparison.h"
#include "decode_tables/iconv_reference.h"
#include "decoding/decode_tables.h"
#include "decoding/strict_decode.h"

namespace {

std::vector<std::string> encoding_names(bool byte_tree_only) {
  std::vector<std::string> names;
  for (const EncodingTables& tables : all_encoding_tables()) {
    if (!byte_tree_only || tables.trie != nullptr) names.emplace_back(tables.name);
  }
  return names;
}

std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// True when glibc calls `bytes` an incomplete character: the start of a longer one.
bool glibc_calls_incomplete(IconvConverter* converter, std::string_view bytes) {
  const IconvAnswer answer = ask_iconv(converter, bytes);
  return answer.outcome == IconvAnswer::Outcome::incomplete && answer.offset == 0;
}

}  // namespace

class EveryEncoding : public testing::TestWithParam<std::string> {};

TEST_P(EveryEncoding, EveryByteAndBytePairDecodesAsInGlibc) {
  Differences differences{GetParam(), 0, ""};
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    check_against_glibc(&differences, one);
    for (int second = 0; second < 256; ++second)
      check_against_glibc(&differences, one + static_cast<char>(second));
  }
  expect_no_differences(differences);
}

// Level by level, every byte after each prefix glibc calls an incomplete character, up to four
// bytes, for the encodings read through a byte tree (GB18030's four-byte form has its own test).
class ByteTreeEncoding : public testing::TestWithParam<std::string> {};

TEST_P(ByteTreeEncoding, EveryLongerSequenceDecodesAsInGlibc) {
  const std::string& encoding = GetParam();
  const EncodingTables* tables = find_encoding_tables(encoding);
  Differences differences{encoding, 0, ""};
  IconvConverter converter;
  ASSERT_TRUE(open_iconv(encoding, &converter));
  std::vector<std::string> prefixes;
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    if (glibc_calls_incomplete(&converter, one)) prefixes.push_back(one);
  }
  for (std::size_t length = 2; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& prefix : prefixes) {
      for (int next = 0; next < 256; ++next) {
        const bool gb18030_four_byte_form =
            tables->family == DecoderFamily::gb18030 && length == 2 && next >= 0x30 && next <= 0x39;
        if (gb18030_four_byte_form) continue;
        std::string bytes = prefix;
        bytes.push_back(static_cast<char>(next));
        if (length > 2) check_against_glibc(&differences, bytes);  // pairs are all checked above
        if (length < 4 && glibc_calls_incomplete(&converter, bytes)) longer.push_back(bytes);
      }
    }
    prefixes = std::move(longer);
  }
  close_iconv(&converter);
  expect_no_differences(differences);
}

// Random texts of valid characters, line ends, ASCII and stray bytes, whole and cut short.
TEST_P(EveryEncoding, RandomMixedTextsDecodeAsInGlibc) {
  const std::string& encoding = GetParam();
  Differences differences{encoding, 0, ""};
  IconvConverter converter;
  ASSERT_TRUE(open_iconv(encoding, &converter));
  // Characters glibc decodes on their own, gathered from random one- to four-byte sequences.
  std::mt19937 random(20261215);
  std::vector<std::string> characters;
  for (int attempt = 0; attempt < 200000 && characters.size() < 2000; ++attempt) {
    std::string bytes(1 + random() % 4, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() % 256);
    const IconvAnswer answer = ask_iconv(&converter, bytes);
    if (answer.outcome == IconvAnswer::Outcome::decoded && answer.code_points.size() == 1) {
      characters.push_back(bytes);
    }
  }
  close_iconv(&converter);
  const std::string pieces[] = {"\n", "\r\n", "\r", "a", ",", " ", "\x1B"};
  for (int text = 0; text < 4000; ++text) {
    std::string bytes;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) {
      const unsigned kind = random() % 10;
      if (kind < 6 && !characters.empty()) {
        bytes += characters[random() % characters.size()];
      } else if (kind < 9) {
        bytes += pieces[random() % std::size(pieces)];
      } else {
        bytes.push_back(static_cast<char>(random() % 256));
      }
    }
    check_against_glibc(&differences, bytes);
    for (std::size_t cut = 1; cut < bytes.size() && text % 8 == 0; ++cut) {
      check_against_glibc(&differences, std::string_view(bytes).substr(0, cut));
    }
  }
  expect_no_differences(differences);
}

INSTANTIATE_TEST_SUITE_P(Decoders, EveryEncoding, testing::ValuesIn(encoding_names(false)),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Decoders, ByteTreeEncoding, testing::ValuesIn(encoding_names(true)),
                         test_name);

// GB18030's four-byte form: every lead, second, third and fourth byte in range, ten sequences
// (one per fourth byte) decoded together, and one by one where glibc refuses any of them.
TEST(Gb18030, EveryFourByteSequenceDecodesAsInGlibc) {
  Differences differences{"GB18030", 0, ""};
  for (int first = 0x81; first <= 0xFE; ++first) {
    for (int second = 0x30; second <= 0x39; ++second) {
      for (int third = 0x81; third <= 0xFE; ++third) {
        std::string group;
        for (int fourth = 0x30; fourth <= 0x39; ++fourth) {
          group += {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third),
                    static_cast<char>(fourth)};
        }
        if (difference_from_glibc("GB18030", group).empty()) continue;
        for (std::size_t k = 0; k < group.size(); k += 4) {
          check_against_glibc(&differences, std::string_view(group).substr(k, 4));
        }
      }
    }
  }
  expect_no_differences(differences);
}

// UTF-16: every surrogate pair, a high surrogate's 1024 pairs decoded together.
TEST(Utf16, EverySurrogatePairDecodesAsInGlibc) {
  for (const std::string encoding : {"UTF-16LE", "UTF-16BE"}) {
    Differences differences{encoding, 0, ""};
    const bool big_endian = encoding == "UTF-16BE";
    const auto unit = [&](unsigned value) {
      const char high = static_cast<char>(value >> 8);
      const char low = static_cast<char>(value & 0xFF);
      return big_endian ? std::string{high, low} : std::string{low, high};
    };
    for (unsigned high = 0xD800; high <= 0xDBFF; ++high) {
      std::string text;
      for (unsigned low = 0xDC00; low <= 0xDFFF; ++low) text += unit(high) + unit(low);
      check_against_glibc(&differences, text);
    }
    expect_no_differences(differences);
  }
}

// UTF-32: every code point (runs of 4096 decoded together, avoiding the surrogates, which are
// checked one by one with values past U+10FFFF).
TEST(Utf32, EveryValueDecodesAsInGlibc) {
  for (const std::string encoding : {"UTF-32LE", "UTF-32BE"}) {
    Differences differences{encoding, 0, ""};
    const bool big_endian = encoding == "UTF-32BE";
    const auto unit = [&](std::uint32_t value) {
      std::string bytes(4, '\0');
      for (int k = 0; k < 4; ++k) {
        bytes[big_endian ? 3 - k : k] = static_cast<char>((value >> (8 * k)) & 0xFF);
      }
      return bytes;
    };
    for (std::uint32_t start = 0; start <= 0x10FFFF; start += 4096) {
      if (start >= 0xD800 && start < 0xE000) continue;
      std::string text;
      for (std::uint32_t value = start; value < start + 4096; ++value) text += unit(value);
      check_against_glibc(&differences, text);
    }
    for (std::uint32_t value = 0xD7FF; value <= 0xE000; ++value)
      check_against_glibc(&differences, unit(value));
    for (std::uint32_t value : {0x110000u, 0x10FFFFu + 2, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
      check_against_glibc(&differences, unit(value));
    }
    expect_no_differences(differences);
  }
}

// UTF-8 is checked by covreport's own rules, not glibc's: glibc takes sequences for values
// beyond U+10FFFF (up to six bytes), covreport refuses them where they start; and at the end of
// the bytes glibc calls a prefix that nothing could complete incomplete, covreport invalid.
// Every sequence of one to four bytes whose prefixes glibc calls incomplete decodes the same in
// both but for these.
TEST(Utf8, DepartsFromGlibcOnlyBeyondTheLastCodePoint) {
  IconvConverter converter;
  ASSERT_TRUE(open_iconv("UTF-8", &converter));
  Differences differences{"UTF-8", 0, ""};
  const auto compare = [&](const std::string& bytes) {
    std::string text;
    DecodeFailure ours;
    const bool ours_ok = decode_strictly(bytes, "UTF-8", &text, &ours);
    const IconvAnswer theirs = ask_iconv(&converter, bytes);
    // Where glibc takes or waits for a value past U+10FFFF: the lead byte of that sequence.
    std::size_t beyond = std::string::npos;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto lead = static_cast<unsigned char>(bytes[k]);
      const auto next = k + 1 < bytes.size() ? static_cast<unsigned char>(bytes[k + 1]) : 0x80;
      if (lead >= 0xF5 || (lead == 0xF4 && next >= 0x90)) {
        beyond = k;
        break;
      }
    }
    bool same = false;
    if (theirs.outcome == IconvAnswer::Outcome::decoded) {
      same = beyond == std::string::npos ? ours_ok && text == bytes
                                         : !ours_ok && ours.offset == beyond && !ours.truncated;
    } else if (!ours_ok) {
      const bool incomplete = theirs.outcome == IconvAnswer::Outcome::incomplete;
      // glibc also waits for more after a prefix that nothing could complete (an overlong
      // form, a surrogate); covreport calls the prefix invalid where it starts.
      const bool unfinishable = incomplete && ours.offset == theirs.offset && !ours.truncated;
      same = (ours.offset == theirs.offset && ours.truncated == incomplete) || unfinishable ||
             (ours.offset == beyond && !ours.truncated && beyond <= theirs.offset);
    }
    if (!same) {
      record_difference(
          &differences, bytes,
          "ours " + (ours_ok ? std::string("decodes") : "stops at " + std::to_string(ours.offset)) +
              ", glibc " + std::to_string(static_cast<int>(theirs.outcome)) + " at " +
              std::to_string(theirs.offset));
    }
  };
  std::vector<std::string> prefixes;
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    compare(one);
    if (glibc_calls_incomplete(&converter, one)) prefixes.push_back(one);
  }
  for (std::size_t length = 2; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& prefix : prefixes) {
      for (int next = 0; next < 256; ++next) {
        std::string bytes = prefix;
        bytes.push_back(static_cast<char>(next));
        compare(bytes);
        if (length < 4 && glibc_calls_incomplete(&converter, bytes)) longer.push_back(bytes);
      }
    }
    prefixes = std::move(longer);
  }
  close_iconv(&converter);
  expect_no_differences(differences);
}

// A name glibc does not know (uchardet's HZ-GB-2312) is one the decoders do not know either.
TEST(DecoderNames, ANameGlibcDoesNotKnowIsUnknown) {
  for (const std::string name : {"HZ-GB-2312", "NO-SUCH-ENCODING"}) {
    std::string text;
    DecodeFailure failure;
    EXPECT_FALSE(decode_strictly("abc", name, &text, &failure));
    EXPECT_TRUE(failure.unknown_encoding) << name;
    IconvConverter converter;
    EXPECT_FALSE(open_iconv(name, &converter)) << name;
  }
}
