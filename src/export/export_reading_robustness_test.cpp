// Random inputs over the characters that matter to the readers, with a fixed seed: whatever
// the input, reading ends with a table that holds together or with a located error, and the
// sanitizer build sees no access out of bounds.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "export/export_decode.h"
#include "export/export_table_read.h"
#include "export/header_probe.h"
#include "export/tab_repair.h"
#include "decoding/strict_decode.h"

using namespace std::literals;

namespace {

// The length runs from 0 to max_size inclusive, so empty text comes up too. Bytes are picked one
// by one, which breaks up multi-byte characters.
std::string random_text(std::mt19937* random, std::string_view alphabet, std::size_t max_size) {
  std::string text((*random)() % (max_size + 1), ' ');
  for (char& c : text) c = alphabet[(*random)() % alphabet.size()];
  return text;
}

TEST(ExportReadingRobustness, AnyTextGivesAConsistentTableOrALocatedError) {
  std::mt19937 random(2026);
  // Comma and double quote stand twice so that they are drawn twice as often as a byte listed
  // once.
  const std::string_view alphabet = ",,\"\"\r\n \t1-.eX#a\xE3\x80\x80";
  for (int round = 0; round < 20000; ++round) {
    const std::string text = random_text(&random, alphabet, 40);
    SCOPED_TRACE(::testing::PrintToString(text));
    std::string probe;
    // The probe also runs on texts the table reader rejects; its output is not compared.
    probe_header(DecodedExport{"export.csv", text}, &probe);
    ExportTable table;
    std::string err;
    if (!read_export_table(DecodedExport{"export.csv", text}, &table, &err)) {
      ASSERT_TRUE(err.starts_with("export.csv:")) << err;
      continue;
    }
    ASSERT_GE(table.column_count, 1u);
    ASSERT_EQ(table.slots.size(), row_count(table) * table.column_count);
    ExportRow row;
    for (std::size_t r = 0; r < row_count(table); ++r) {
      if (r > 0) {
        // A quoted field may span lines, so numbers can skip, but no two records may start on the
        // same one.
        ASSERT_GT(row_line(table, r), row_line(table, r - 1));
      }
      // The row is reused after the repair below may have changed it, so read_row() must leave
      // exactly column_count cells whatever it held.
      read_row(table, r, &row);
      ASSERT_EQ(row.size(), table.column_count);
      for (const CellValue& cell : row) {
        if (cell.kind != CellKind::text) continue;
        // Text cells point into table.text, so they must not outlive the table.
        ASSERT_GE(cell.text_data, table.text.data());
        ASSERT_LE(cell.text_data + cell.text_size, table.text.data() + table.text.size());
      }
      repair_tab_separated_row(&row);
    }
  }
}

TEST(ExportReadingRobustness, AnyBytesDecodeToUtf8OrStopInsideThem) {
  std::mt19937 random(932);
  // The sv suffix keeps the zero byte; converted from a plain literal, the view would end after
  // "a\n\r".
  const std::string_view alphabet =
      "a\n\r\x00\x1B$B(\x80\x81\x87\x8E\x8F\xA1\xA4\xB6\xDF\xE0\xE3\xED\xEF\xF4\xFC\xFD"
      "\xFE\xFF"sv;
  for (int round = 0; round < 2000; ++round) {
    const std::string bytes = random_text(&random, alphabet, 24);
    for (const std::string encoding : {"UTF-8", "EUC-JP", "CP932", "UTF-16LE", "ISO-2022-JP"}) {
      std::string text;
      DecodeFailure failure;
      if (decode_strictly(bytes, encoding, &text, &failure)) {
        std::string again;
        EXPECT_TRUE(decode_strictly(text, "UTF-8", &again, &failure)) << encoding;
      } else {
        // No offset is below a size of 0, so empty input has to decode in every encoding listed.
        EXPECT_LT(failure.offset, bytes.size()) << encoding;
        EXPECT_LE(failure.line, bytes.size() + 1) << encoding;
      }
    }
  }
}

}  // namespace
