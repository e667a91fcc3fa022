// What a JSON summary must be, read back as a build job reads it: strict JSON (UTF-8, no bare
// NaN or infinity, no duplicate member), its members in the documented order, and every fact
// equal to the report's own provenance and to the summary it was written from.
#pragma once

#include <map>
#include <string>

#include "summary/summarise_export.h"
#include "summary/summary_types.h"

// What the summary must agree with.
struct SummaryExpectation {
  const ExportSummary* summary = nullptr;  // the export summarised once more, as for the report
  ReportKind kind = ReportKind::source;
  std::string report_file_name;
  std::string created;         // the run's date as the XMP packet writes it
  std::string export_size;     // of the bytes the run was given, in decimal
  std::string export_sha256;   // of those bytes
  std::string export_encoding;  // as the run read them
  bool embedded_fonts = false;  // whether the text was drawn with embedded fonts
  // The report's document information: its text values by key, slash included.
  std::map<std::string, std::string> info;
};

// Parses `json` and requires it to hold to `expected`, every row on a line of its own.
void require_sound_summary_json(const std::string& json, const SummaryExpectation& expected);
