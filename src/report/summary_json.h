// The report's figures as JSON, for build jobs: what the report was made from, the project's
// totals, and every summary and exclusion row in report order, as the report prints them.
//
// Version 1 of the format, as docs/provenance-and-json.md documents it:
//   {"format": "covreport summary", "version": 1, "producer": ..., "created": ...,
//    "report": {file_name, kind, analysis},
//    "export": {file_name, size_bytes, sha256, encoding, data_rows},
//    "totals": {the four counts, c0, c1, undefined},
//    "summary": [rows], "exclusions": [rows]}
// A cell becomes a JSON value by its kind: an integer or a finite real the number the report
// prints (12, 12.0, 74.1), a text a string ("X"), a missing cell null (the report prints
// "nan"), an infinite real the string the report prints ("inf"). A count read as text that
// spells a JSON number ("10" in a column that holds "X" too) is that number, so that a count is
// a number wherever the report prints one; beyond a double's range ("1e400") it stays the
// string, as an infinite real does. Names are whole, where the
// report wraps them onto lines, and a source row names its module, where the report leaves the
// module's further rows blank. Every row is one line, so that two summaries compare line by
// line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "report/report_metadata.h"
#include "summary/summarise_export.h"
#include "summary/summary_types.h"

// The version of the format; a reader checks it before it reads the rest.
inline constexpr int SUMMARY_JSON_VERSION = 1;

// Where the summary goes: a file (written a block at a time), or else memory.
struct JsonOutput {
  std::FILE* file = nullptr;
  std::string* memory = nullptr;
};

// Writes the summary of `kind` with the provenance and the report's file name. False when a
// write to the file failed.
bool write_summary_json(const ReportProvenance& provenance, std::string_view report_file_name,
                        ReportKind kind, const ExportSummary& summary, JsonOutput output);

// `text` as a JSON string, quotes included: quotes, backslashes and control characters escaped,
// and bytes that are not UTF-8 (a Linux file name may hold them) as U+FFFD.
std::string json_string(std::string_view text);

// The JSON value of a cell, as above.
std::string json_value(const CellValue& cell);
