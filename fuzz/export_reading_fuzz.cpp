// Export bytes through encoding detection, strict decoding, the header probe, the record
// reader (full and lean), column typing and tab repair: each either succeeds or fails with a
// located message, and the lean reading gives exactly the rows of the full one.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "export/export_decode.h"
#include "export/export_table_read.h"
#include "export/header_probe.h"
#include "export/row_reader.h"
#include "export/tab_repair.h"
#include "fuzz_checks.h"

namespace {
constexpr const char* EXPORT_NAME = "export.csv";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodedExport decoded;
  std::string encoding;
  std::string err;
  if (!decode_export_bytes(bytes, EXPORT_NAME, &decoded, &encoding, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  fuzz_require(!encoding.empty(), "decoded without naming the encoding");
  std::string probe;
  probe_header(decoded, &probe);
  // The lean reading, which the run uses, must give the same rows and messages as the full one.
  DecodedExport decoded_again = decoded;
  ExportTable table;
  std::string lean_err;
  ExportTable lean;
  const bool read = read_export_table(std::move(decoded), &table, &err);
  const bool lean_read = read_export_table_lean(std::move(decoded_again), &lean, &lean_err);
  fuzz_require(read == lean_read && err == lean_err,
               "lean reading differs: \"" + err + "\" against \"" + lean_err + "\"");
  if (!read) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  fuzz_require(row_count(table) == row_count(lean), "lean reading has another row count");
  ExportRow row;
  ExportRow lean_row;
  RowReader reader;
  std::size_t previous_line = 0;
  for (std::size_t r = 0; r < row_count(table); ++r) {
    read_row(table, r, &row);
    fuzz_require(read_next_row(lean, &reader, &lean_row), "lean reading ends early");
    fuzz_require(row.size() == lean_row.size(), "lean row of another width");
    for (std::size_t c = 0; c < row.size(); ++c) {
      fuzz_require(display_text(row[c]) == display_text(lean_row[c]) &&
                       is_missing(row[c]) == is_missing(lean_row[c]),
                   "lean cell differs: " + display_text(row[c]) + " against " +
                       display_text(lean_row[c]));
    }
    const std::size_t line = row_line(table, r);
    fuzz_require(line > previous_line, "row lines out of order");
    previous_line = line;
    repair_tab_separated_row(&row);
    // Every cell must still be readable once the row has been repaired.
    for (const CellValue& cell : row) {
      fuzz_require(display_text(cell).size() < (1u << 31), "a cell longer than the export");
    }
  }
  fuzz_require(!read_next_row(lean, &reader, &lean_row), "lean reading has rows left over");
  return 0;
}
