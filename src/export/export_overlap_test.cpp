#include "export/export_overlap.h"

#include <gtest/gtest.h>

#include <string>

#include "export/export_test_support.h"

namespace {

// An export of `rows` rows in UTF-8, with Japanese names in its header and in some rows.
std::string japanese_export(std::size_t rows) {
  std::string text = "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\"\r\n";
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
TEST(ExportOverlap, ConfirmedGuessIsTheOneThreadResult) {
  const std::string japanese = japanese_export(200);
  const OverlapCase cases[] = {
      {"CP932", encoded(japanese, "CP932"), true},
      {"EUC-JP", encoded(japanese, "EUC-JP"), true},
      {"UTF-8", japanese, true},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + japanese, true},
      {"ASCII", "a,b\r\n1,2\r\n", true},
      {"empty", "", true},
      {"CP932 large enough for its bytes to be given back", encoded(japanese_export(150000), "CP932"),
       true},
      {"ISO-2022-JP, which also passes as UTF-8", encoded(japanese, "ISO-2022-JP"), false},
      {"UTF-16 with a byte-order mark", encoded(japanese, "UTF-16"), false},
      {"undecodable", "a,b\r\n\xFF\xFF,\x80\r\n", false},
  };
  TemporaryDirectory dir;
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
    if (!confirmed) continue;
    EXPECT_TRUE(guessed_ok && decodes) << c.label;
    EXPECT_EQ(encoding, expected_encoding) << c.label;
    EXPECT_EQ(guessed.export_name, expected.export_name) << c.label;
    EXPECT_TRUE(guessed.text == expected.text) << c.label;
  }
}

TEST(ExportOverlap, NotStartedWithoutARegularFile) {
  TemporaryDirectory dir;
  OverlappedExport reading;
  EXPECT_FALSE(start_export_read((dir.path / "missing.csv").string(), &reading));
  EXPECT_FALSE(start_export_read(dir.path.string(), &reading));
}

}  // namespace
