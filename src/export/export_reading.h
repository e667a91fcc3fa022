// Reading the coverage export: encoding detection and verification, strict decoding, the
// header probe and the typed table. The run calls these in this order, reading the clock
// between probe_header() and read_export_table().
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "export/export_table.h"

// The export decoded to UTF-8: byte-order mark dropped, line ends kept as they were.
struct DecodedExport {
  std::string export_name;  // the name messages give the export
  std::string text;
};

// Reads the file at `path` once, detects its encoding (stored into *file_encode as the
// encoding actually used), and decodes it strictly. On failure returns false with a message
// naming the export (and, for undecodable bytes, the line, byte offset and encoding).
bool decode_export(const std::string& path, const std::string& export_name, DecodedExport* out,
                   std::string* file_encode, std::string* err);

// The same for an export already in memory: detects, checks and decodes `bytes`.
bool decode_export_bytes(std::string_view bytes, const std::string& export_name,
                         DecodedExport* out, std::string* file_encode, std::string* err);

// Writes one "non header" line to `out` for every field of the first non-comment line that
// comes before a known quoted column name.
void probe_header(const DecodedExport& decoded, std::ostream& out);

// Cuts the decoded text into records and typed columns. Takes the text over. On failure
// returns false with a message naming the export and line.
bool read_export_table(DecodedExport decoded, ExportTable* table, std::string* err);

// When every cell of the row is text holding a tab, replaces the row by its last cell split
// at every tab; otherwise leaves it as it is. The pieces view the last cell's characters.
void tab_repair(ExportRow* row);
