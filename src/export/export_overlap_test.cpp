#include "export/export_overlap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "decoding/strict_decode.h"
#include "os/sha256.h"

#include "export/encoding_detect.h"
#include "export/export_test_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// An export of `rows` rows in UTF-8, with Japanese names in its header and in some rows.
std::string japanese_export(std::size_t rows) {
  std::string text =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\"\r\n";
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string n = std::to_string(r);
    text += (r % 7 == 0 ? "初期化処理" + n : "Task_Update" + n) + ",src" + std::to_string(r / 25) +
            ".c,部品" + std::to_string(r / 1000) + "," + std::to_string(r % 60 + 1) + ",1,1.7\r\n";
  }
  return text;
}

struct OverlapCase {
  std::string_view label;
  std::string bytes;
  bool confirmed;  // whether the guess is the encoding the one-thread path chooses
};

// Wherever the guess is confirmed, its encoding and text are those of decode_export(); it is
// confirmed for every usual Japanese export, and refused where the detector's answer decides.
// Either way the export's digest is that of all its bytes, also where the guess's attempts
// stopped part way (CP932 read as UTF-8 and EUC-JP first).
TEST(ExportOverlap, ConfirmedGuessIsTheOneThreadResult) {
  const std::string japanese = japanese_export(200);
  const OverlapCase cases[] = {
      {"CP932", encoded(japanese, "CP932"), true},
      {"EUC-JP", encoded(japanese, "EUC-JP"), true},
      {"UTF-8", japanese, true},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + japanese, true},
      {"ASCII", "a,b\r\n1,2\r\n", true},
      {"empty", "", true},
      {"CP932 of many chunks", encoded(japanese_export(150000), "CP932"), true},
      {"ISO-2022-JP, which also passes as UTF-8", encoded(japanese, "ISO-2022-JP"), false},
      {"ISO-2022-JP of many chunks, so read again", encoded(japanese_export(150000), "ISO-2022-JP"),
       false},
      {"UTF-16 with a byte-order mark", encoded(japanese, "UTF-16"), false},
      {"undecodable", "a,b\r\n\xFF\xFF,\x80\r\n", false},
      {"a line longer than the detector takes at once",
       "a,b\r\n" + std::string(2 * LONGEST_DETECTION_PIECE + 5, 'q') + "\r\n1,2\r\n", true},
  };
  TempFolder dir;
  for (const OverlapCase& c : cases) {
    const std::string path = dir.write("export.csv", c.bytes);
    DecodedExport expected;
    std::string expected_encoding;
    std::string err;
    const bool decodes = decode_export(path, "export.csv", &expected, &expected_encoding, &err);

    OverlappedExport reading;
    ASSERT_TRUE(start_export_read(path, &reading)) << c.label;
    DecodedExport guessed;
    const bool guessed_ok = guess_decode(&reading, "export.csv", &guessed);
    std::string encoding;
    const bool confirmed = confirm_guess(&reading, &encoding);
    EXPECT_EQ(confirmed, c.confirmed) << c.label;
    if (!confirmed) {
      // The one-thread outcome, from the detector's answer and the bytes already read.
      DecodedExport fallback;
      std::string fallback_err;
      EXPECT_EQ(
          decode_after_guess(&reading, path, "export.csv", &fallback, &encoding, &fallback_err),
          decodes)
          << c.label;
      EXPECT_EQ(fallback_err, err) << c.label;
      if (!decodes) continue;
      EXPECT_EQ(encoding, expected_encoding) << c.label;
      EXPECT_TRUE(fallback.text == expected.text) << c.label;
      EXPECT_EQ(fallback.encoding, expected_encoding) << c.label;
      EXPECT_EQ(fallback.sha256, sha256_text(c.bytes)) << c.label;
      EXPECT_EQ(fallback.byte_count, c.bytes.size()) << c.label;
      continue;
    }
    EXPECT_TRUE(guessed_ok && decodes) << c.label;
    EXPECT_EQ(encoding, expected_encoding) << c.label;
    EXPECT_EQ(guessed.export_name, expected.export_name) << c.label;
    EXPECT_TRUE(guessed.text == expected.text) << c.label;
    EXPECT_EQ(guessed.encoding, expected_encoding) << c.label;
    EXPECT_EQ(guessed.sha256, sha256_text(c.bytes)) << c.label;
    EXPECT_EQ(expected.sha256, sha256_text(c.bytes)) << c.label;
    EXPECT_EQ(guessed.byte_count, c.bytes.size()) << c.label;
    EXPECT_EQ(expected.byte_count, c.bytes.size()) << c.label;
  }
}

// The fallback reads the file again with the detector's answer only while it is the file the
// detector read; otherwise it reads and detects the file as it now is.
TEST(ExportOverlap, FallbackReadsTheFileAgainOnlyWhileUnchanged) {
  const std::string bytes = encoded(japanese_export(150000), "ISO-2022-JP");
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    TempFolder dir;
    const std::string path = dir.write("export.csv", bytes);
    OverlappedExport reading;
    ASSERT_TRUE(start_export_read(path, &reading));
    DecodedExport guessed;
    EXPECT_TRUE(guess_decode(&reading, "export.csv", &guessed));  // as UTF-8, which is wrong
    std::string encoding;
    ASSERT_FALSE(confirm_guess(&reading, &encoding));
    const std::string now = changed ? "f,a.c,M,1,1,100\r\n" : bytes;
    if (changed) dir.write("export.csv", now);
    DecodedExport fallback;
    std::string err;
    ASSERT_TRUE(decode_after_guess(&reading, path, "export.csv", &fallback, &encoding, &err))
        << err;
    EXPECT_EQ(encoding, changed ? "UTF-8" : "ISO-2022-JP");
    EXPECT_EQ(fallback.byte_count, now.size());
    EXPECT_EQ(fallback.sha256, sha256_text(now));
  }
}

// The bytes the encoding is chosen from are the head alone: the same list of encodings comes
// from the head as from the whole export.
TEST(ExportOverlap, EncodingsAreChosenFromTheHeadAlone) {
  const std::string japanese = japanese_export(3);
  const std::string inputs[] = {
      "",
      "a",
      "\xEF\xBB\xBF\"関数\",b\r\n1,2\r\n",
      "\xFF\xFE\x00\x00x",
      "\r\n \t\r\n\n\"関数\"\r\nmore\x80\r\n",
      "ascii,header\rrow,\x81\r",
      encoded(japanese, "CP932"),
      encoded(japanese, "UTF-16"),
  };
  for (const std::string& bytes : inputs) {
    const std::string_view head = std::string_view(bytes).substr(0, choice_head_size(bytes));
    for (const char* detected : {"", "ISO-8859-1", "SHIFT_JIS", "UTF-16", "WINDOWS-1252"}) {
      EXPECT_EQ(encodings_to_try(detected, head), encodings_to_try(detected, bytes))
          << detected << " on " << bytes.size() << " bytes";
    }
  }
}

// Random mixes of line ends, ASCII and high bytes, decoded by the guess in chunks of a few
// bytes: the guess succeeds exactly where the first candidate
// that decodes the whole succeeds, with the same text, and fails where none does.
TEST(ExportOverlap, ChunkedGuessDecodesAsTheWhole) {
  // Pieces of text in each candidate, pieces all share, and bytes that break some.
  const std::vector<std::string> pieces_of[] = {
      {"\xE3\x81\x82", "\xEF\xBB\xBF", "\xC3\x80", "\xF0\x9F\x98\x80"},  // UTF-8
      {"\xA4\xA2", "\x8E\xB1", "\x8F\xB0\xA1", "\xB4\xC1"},              // EUC-JP
      {"\x82\xA0", "\xB1", "\x8A\x96", "\xE0\x40"},                      // CP932
  };
  const std::vector<std::string> shared = {"\n", "\r\n", "\r", "a,", "1.5", std::string(1, '\0')};
  const std::vector<std::string> breaking = {"\xFF", "\x80", "\xA4", "\x82", "\xE3\x81"};
  std::mt19937 random(13);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  TempFolder dir;
  int decoded_in_each[3] = {0, 0, 0};
  for (int round = 0; round < 3000; ++round) {
    const std::vector<std::string>& flavour = pieces_of[random() % std::size(pieces_of)];
    std::string bytes;
    const std::size_t length = random() % 30;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned choice = random() % 100;
      bytes += choice < 50 ? pick(flavour) : choice < 97 ? pick(shared) : pick(breaking);
    }
    std::string expected_text;
    std::size_t expected = std::size(JAPANESE_CANDIDATES);
    for (std::size_t c = 0; c < std::size(JAPANESE_CANDIDATES); ++c) {
      DecodeFailure failure;
      if (decode_strictly(bytes, std::string(JAPANESE_CANDIDATES[c]), &expected_text, &failure)) {
        expected = c;
        drop_byte_order_mark(&expected_text);
        ++decoded_in_each[c];
        break;
      }
    }
    const std::string path = dir.write("export.csv", bytes);
    SCOPED_TRACE(testing::PrintToString(bytes));
    OverlappedExport reading;
    reading.chunk_size = 1 + random() % 6;
    ASSERT_TRUE(start_export_read(path, &reading));
    DecodedExport guessed;
    const bool ok = guess_decode(&reading, "export.csv", &guessed);
    ASSERT_EQ(ok, expected < std::size(JAPANESE_CANDIDATES));
    if (!ok) continue;
    EXPECT_EQ(reading.attempts.back().encoding, JAPANESE_CANDIDATES[expected]);
    EXPECT_EQ(guessed.text, expected_text);
  }
  // Each candidate was the first to fit often enough for the comparison to mean something.
  for (const int decoded : decoded_in_each) EXPECT_GT(decoded, 100);
}

// Without a regular file the reading does not start, and the fallback gives the one-thread
// read's message.
TEST(ExportOverlap, NotStartedWithoutARegularFile) {
  TempFolder dir;
  for (const std::string& path : {dir.path + "/missing.csv", dir.path}) {
    OverlappedExport reading;
    EXPECT_FALSE(start_export_read(path, &reading)) << path;
    DecodedExport decoded;
    std::string encoding;
    std::string expected;
    EXPECT_FALSE(decode_export(path, "export.csv", &decoded, &encoding, &expected));
    std::string err;
    EXPECT_FALSE(decode_after_guess(&reading, path, "export.csv", &decoded, &encoding, &err));
    EXPECT_EQ(err, expected) << path;
    EXPECT_NE(err.find("cannot read the export"), std::string::npos) << err;
  }
}

}  // namespace
