// Export bytes through encoding detection, strict decoding, the header probe, the record
// reader, column typing and tab repair: each either succeeds or fails with a located message.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "export/export_reading.h"
#include "fuzz_checks.h"

namespace {
constexpr const char* EXPORT_NAME = "export.csv";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodedExport decoded;
  std::string file_encode;
  std::string err;
  if (!decode_export_bytes(bytes, EXPORT_NAME, &decoded, &file_encode, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  fuzz_require(!file_encode.empty(), "decoded without naming the encoding");
  std::ostringstream probe;
  probe_header(decoded, probe);
  ExportTable table;
  if (!read_export_table(std::move(decoded), &table, &err)) {
    require_located_message(err, EXPORT_NAME);
    return 0;
  }
  ExportRow row;
  std::size_t previous_line = 0;
  for (std::size_t r = 0; r < row_count(table); ++r) {
    read_row(table, r, &row);
    const std::size_t line = row_line(table, r);
    fuzz_require(line > previous_line, "row lines out of order");
    previous_line = line;
    tab_repair(&row);
    // Every cell must still be readable once the row has been repaired.
    for (const CellValue& cell : row) fuzz_require(display_text(cell).size() < (1u << 31), "a cell longer than the export");
  }
  return 0;
}
