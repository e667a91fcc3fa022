#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "export/encoding_detect.h"
#include "export/export_decode.h"
#include "export/export_test_support.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

using namespace std::literals;

namespace {

TEST(EncodingChoice, DetectorAnswerIsMappedAndCheckedBeforeTheCandidates) {
  const std::string_view japanese_header = "\"\x8A\xD6\x90\x94\"\r\nf1\r\n";
  const std::string_view ascii_header = " \t\r\nname,src\r\ncaf\xE9,a.c\r\n";
  struct Case {
    std::string_view detected;
    std::string_view bytes;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"SHIFT_JIS", japanese_header, {"CP932", "UTF-8", "EUC-JP"}},
      {"EUC-JP", japanese_header, {"EUC-JP", "UTF-8", "CP932"}},
      {"UTF-8", japanese_header, {"UTF-8", "EUC-JP", "CP932"}},
      {"ISO-2022-JP", "a", {"ISO-2022-JP", "UTF-8", "EUC-JP", "CP932"}},
      {"ASCII", "a,b", {"UTF-8", "EUC-JP", "CP932"}},
      {"", "", {"UTF-8", "EUC-JP", "CP932"}},
      // An answer that cannot hold the Japanese header is dropped.
      {"ISO-8859-1", japanese_header, {"UTF-8", "EUC-JP", "CP932"}},
      {"GB18030", japanese_header, {"UTF-8", "EUC-JP", "CP932"}},
      // Kept when the header is ASCII (blank lines before it do not count).
      {"ISO-8859-1", ascii_header, {"ISO-8859-1", "UTF-8", "EUC-JP", "CP932"}},
      // The byte-order mark decides the byte order.
      {"UTF-16", "\xFF\xFE\"\x00"sv, {"UTF-16LE", "UTF-8", "EUC-JP", "CP932"}},
      {"UTF-16", "\xFE\xFF\x00\""sv, {"UTF-16BE", "UTF-8", "EUC-JP", "CP932"}},
      {"UTF-32", "\xFF\xFE\x00\x00"sv, {"UTF-32LE", "UTF-8", "EUC-JP", "CP932"}},
      {"UTF-32", "\x00\x00\xFE\xFF"sv, {"UTF-32BE", "UTF-8", "EUC-JP", "CP932"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodings_to_try(c.detected, c.bytes), c.expected) << c.detected;
  }
}

// What uchardet 0.0.7 answers for Japanese and Unicode text, and the decoder each answer
// maps to. A library that names them differently must fail here, not read mojibake.
TEST(EncodingChoice, DetectorNamesForJapaneseAndUnicodeTextAreMapped) {
  struct Case {
    std::string_view bytes;
    std::string_view detected;
    std::string_view decoder;
  };
  const Case cases[] = {
      {"\x22\x8a\xd6\x90\x94\x22\x2c\x22\x83\x5c\x81\x5b\x83\x58\x22\x0a\x66\x31\x2c\x61\x2e"
       "\x63\x0a",
       "SHIFT_JIS", "CP932"},
      {"\x22\xb4\xd8\xbf\xf4\x22\x2c\x22\xa5\xbd\xa1\xbc\xa5\xb9\x22\x0a\x66\x31\x2c\x61\x2e"
       "\x63\x0a",
       "EUC-JP", "EUC-JP"},
      {"\"\x1B$B4X?t\x1B(B\",\"\x1B$B%=!<%9\x1B(B\"\nf1,a.c\n", "ISO-2022-JP", "ISO-2022-JP"},
      {"\"関数\",\"ソース\"\nf1,a.c\n", "UTF-8", "UTF-8"},
      {"\xEF\xBB\xBF\"関数\"\n", "UTF-8", "UTF-8"},
      {"\xFF\xFE\"\x00\xA2\x95\x70\x65\"\x00\n\x00"sv, "UTF-16", "UTF-16LE"},
      {"\xFE\xFF\x00\"\x95\xA2\x65\x70\x00\"\x00\n"sv, "UTF-16", "UTF-16BE"},
      {"\xFF\xFE\x00\x00\"\x00\x00\x00\xA2\x95\x00\x00"sv, "UTF-32", "UTF-32LE"},
      {"f1,a.c,ModA,10\r\n", "ASCII", "UTF-8"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const std::string detected = detect_encoding(c.bytes);
    EXPECT_EQ(detected, c.detected) << c.decoder;
    EXPECT_EQ(decoder_name(detected, c.bytes), c.decoder) << c.detected;
  }
}

// Decodes `bytes` written to a file; returns the encoding used, or "error: " and the message.
std::string decode_bytes(std::string_view bytes, std::string* text) {
  TempFolder directory;
  const std::string path = directory.write("export.csv", bytes);
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  if (!decode_export(path, "export.csv", &decoded, &encoding, &err)) return "error: " + err;
  EXPECT_EQ(decoded.export_name, "export.csv");
  *text = decoded.text;
  return encoding;
}

TEST(DecodeExport, ReadsJapaneseExportsInEachEncoding) {
  const std::string_view sample = "\"関数\",\"ソース\"\nf1,通信.c\n";
  struct Case {
    std::string_view label;
    std::string_view bytes;
    std::string_view encoding;
    std::string_view text;
  };
  const Case cases[] = {
      {"CP932 with vendor characters and half-width kana",
       "\x22\x8a\xd6\x90\x94\x22\x2c\x87\x40\x2c\x87\x8a\x2c\xb6\xc5\x0d\x0a"
       "\x66\x31\x2c\x61\x2e\x63\x2c\x87\x55\x2c\x5c\x0d\x0a",
       "CP932", "\"関数\",①,㈱,ｶﾅ\r\nf1,a.c,Ⅱ,\\\r\n"},
      {"EUC-JP",
       "\x22\xb4\xd8\xbf\xf4\x22\x2c\x22\xa5\xbd\xa1\xbc\xa5\xb9\x22\x0a"
       "\x66\x31\x2c\xc4\xcc\xbf\xae\x2e\x63\x0a",
       "EUC-JP", sample},
      {"UTF-8", sample, "UTF-8", sample},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\"関数\",\"ソース\"\nf1,通信.c\n", "UTF-8",
       sample},
      {"UTF-16LE with a byte-order mark",
       "\xff\xfe\x22\x00\xa2\x95\x70\x65\x22\x00\x2c\x00\x22\x00\xbd\x30\xfc\x30\xb9\x30\x22\x00"
       "\x0a\x00\x66\x00\x31\x00\x2c\x00\x1a\x90\xe1\x4f\x2e\x00\x63\x00\x0a\x00"sv,
       "UTF-16LE", sample},
      {"UTF-16BE with a byte-order mark",
       "\xfe\xff\x00\x22\x95\xa2\x65\x70\x00\x22\x00\x2c\x00\x22\x30\xbd\x30\xfc\x30\xb9\x00\x22"
       "\x00\x0a\x00\x66\x00\x31\x00\x2c\x90\x1a\x4f\xe1\x00\x2e\x00\x63\x00\x0a"sv,
       "UTF-16BE", sample},
      {"pure ASCII reads as UTF-8", "f1,a.c\r\nf2,b.c\r\n", "UTF-8", "f1,a.c\r\nf2,b.c\r\n"},
      // No answer from the detector: the candidates decide; an empty export is UTF-8.
      {"empty", "", "UTF-8", ""},
      {"too short for the detector", "\"\x8a\xd6\x90\x94\"\r\nf,\x87\x40\r\n", "CP932",
       "\"関数\"\r\nf,①\r\n"},
      // A sound answer that cannot hold Japanese is kept: the header is ASCII.
      {"Latin-1 with an ASCII header", "name,src\ncaf\xe9,a.c\nna\xefve,b.c\n", "ISO-8859-1",
       "name,src\ncafé,a.c\nnaïve,b.c\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(decode_bytes(c.bytes, &text), c.encoding) << c.label;
    EXPECT_EQ(text, c.text) << c.label;
  }
}

// UTF-16 without a byte-order mark fails in the detector's answer and in every candidate; its
// ASCII characters, a zero byte beside each, tell the byte order. Japanese names whose units
// hold a zero byte of their own (一 is U+4E00) are outnumbered.
TEST(DecodeExport, Utf16WithoutAByteOrderMarkIsReadInTheOrderItsAsciiShows) {
  const std::string text =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\"\r\n"
      "初期化処理,一覧表示.c,画面制御,10\r\nTask_Update,通信.c,一般,3\r\n";
  for (const std::string_view order : {"UTF-16LE", "UTF-16BE"}) {
    std::string decoded;
    EXPECT_EQ(decode_bytes(encoded(text, std::string(order)), &decoded), order);
    EXPECT_EQ(decoded, text) << order;
  }
  // Without that shape the message is the one any undecodable export gets.
  const struct {
    std::string_view bytes;
    std::string_view message;
  } refused[] = {
      // A lone surrogate: UTF-16LE's shape, but not UTF-16.
      {"a\x00,\x00\xff\xdb\n\x00"sv,
       "error: export.csv:1: byte 0xff at byte offset 4 cannot be decoded as UTF-8 (nor as EUC-JP:"
       " line 1, byte 0xff at byte offset 4; nor as CP932: line 1, byte 0xff at byte offset 4)"},
      // An odd number of bytes.
      {"a\x00,\x00\xff\x30\n"sv,
       "error: export.csv:1: byte 0xff at byte offset 4 cannot be decoded as UTF-8 (nor as EUC-JP:"
       " line 1, byte 0xff at byte offset 4; nor as CP932: line 1, byte 0xff at byte offset 4)"},
  };
  for (const auto& r : refused) {
    std::string decoded;
    EXPECT_EQ(decode_bytes(r.bytes, &decoded), r.message);
  }
}

TEST(DecodeExport, UndecodableExportsNameLineOffsetAndEncoding) {
  struct Case {
    std::string_view bytes;
    std::string_view message;
  };
  const Case cases[] = {
      {"\"\x8a\xd6\x90\x94\"\r\nf1,\x87\x40\r\nf2,\xFD\r\n",
       "error: export.csv:3: byte 0xfd at byte offset 18 cannot be decoded as CP932"
       " (nor as UTF-8: line 1, byte 0x8a at byte offset 1;"
       " nor as EUC-JP: line 1, byte 0x8a at byte offset 1)"},
      {"\xFF\xFE" "a\x00" "b\x00" "c"sv,
       "error: export.csv:1: incomplete character at byte offset 6 at the end of the file cannot"
       " be decoded as UTF-16LE (nor as UTF-8: line 1, byte 0xff at byte offset 0;"
       " nor as EUC-JP: line 1, byte 0xff at byte offset 0;"
       " nor as CP932: line 1, byte 0xff at byte offset 0)"},
      {"\x80\x81\xff\xfe\n",
       "error: export.csv:1: byte 0x80 at byte offset 0 cannot be decoded as UTF-8"
       " (nor as EUC-JP: line 1, byte 0x80 at byte offset 0;"
       " nor as CP932: line 1, byte 0x80 at byte offset 0)"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(decode_bytes(c.bytes, &text), c.message);
  }
}

TEST(DecodeExport, MissingFileIsNamed) {
  TempFolder directory;
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  EXPECT_FALSE(
      decode_export(directory.path + "/absent.csv", "absent.csv", &decoded, &encoding, &err));
  EXPECT_EQ(err, "absent.csv: cannot read the export: No such file or directory");
  EXPECT_FALSE(decode_export(directory.path, "folder.csv", &decoded, &encoding, &err));
  EXPECT_EQ(err, std::string("folder.csv: cannot read the export: ") + FOLDER_AS_FILE_REASON);
}

// UTF-8 to CP932, as the coverage tool on Windows writes it.
std::string to_cp932(const std::string& utf8) { return encoded(utf8, "CP932"); }

// A name of `length` characters drawn from kanji and katakana.
std::string japanese_name(std::mt19937* random, std::size_t length) {
  // Kanji of many kinds, as real function and file names have them; a narrow set of
  // repeated words is what the detector places correctly.
  static const std::vector<std::string> characters = [] {
    std::vector<std::string> pool;
    const std::string_view kanji =
        "関数初期化通信制御画面表示電源管理入力処理記録装置設定取得変換計算開始終了送信受信"
        "読込書出登録削除検索更新確認判定比較状態監視異常検出復帰停止起動待機割込時刻温度"
        "圧力速度位置角度距離電圧電流周波数信号解析補正学習演算領域範囲境界閾値判別照合暗号"
        "復号圧縮展開認証許可拒否優先順序配列構造要素属性値型名前番号種別区分系統階層";
    for (std::size_t i = 0; i < kanji.size(); i += 3) pool.emplace_back(kanji.substr(i, 3));
    for (char32_t katakana = U'ァ'; katakana <= U'ヶ'; ++katakana) {
      const auto code = static_cast<unsigned>(katakana);
      pool.push_back({static_cast<char>(0xE0 | (code >> 12)),
                      static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (code & 0x3F))});
    }
    return pool;
  }();
  std::string name;
  for (std::size_t i = 0; i < length; ++i) {
    name += characters[(*random)() % characters.size()];
  }
  return name;
}

TEST(DecodeExport, LargeCp932ExportThatUchardetCallsLatinReadsAsCp932) {
  constexpr int ROWS = 100000;
  std::mt19937 random(12345);
  std::string utf8 =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
      "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";
  for (int row = 0; row < ROWS; ++row) {
    utf8 += japanese_name(&random, 6) + "," + japanese_name(&random, 4) + ".c," +
            japanese_name(&random, 3) + "," + std::to_string(row % 40) + ",5,80.0,4,3,75.0\r\n";
  }
  const std::string cp932 = to_cp932(utf8);
  // The fixture reproduces the detector's fault; without it this test would show nothing.
  const std::string detected = detect_encoding(cp932);
  ASSERT_FALSE(is_japanese_capable(decoder_name(detected, cp932)))
      << "uchardet now answers " << detected;

  std::string text;
  EXPECT_EQ(decode_bytes(cp932, &text), "CP932");
  EXPECT_TRUE(text == utf8) << text.substr(0, 300);
}

}  // namespace
