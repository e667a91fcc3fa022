// The run-wide settings: what the command line asked for, filled once at start-up and read-only
// afterwards. What the run finds out (the date, the export's encoding) is not kept here.
#pragma once

#include <cstdint>
#include <string>

#include "summary/summary_types.h"

// The analysis the coverage tool runs before the export.
enum class AnalysisKind : std::uint8_t { none, whole, multiple };

// A coverage threshold as the command line gives it: its text, and its value in percent,
// `digits` / 10^decimals ("94.95" is 9495 and 2).
struct CoverageThreshold {
  std::string text;  // empty where the threshold is not given
  std::int64_t digits = 0;
  int decimals = 0;
};

struct RunSettings {
  AnalysisKind analysis = AnalysisKind::whole;
  ReportKind report_kind = ReportKind::source;
  std::string project_file_name = "undefine.zlcprj";  // last backslash-separated piece of the path
  std::string export_csv_name = "undefine.csv";  // project_file_name with "zlcprj" -> "csv"
  // --export: an export already on disk to make the report from, the coverage tool not started;
  // empty for the usual run, where the tool exports export_csv_name.
  std::string export_file;
  // --fail-under-c0, --fail-under-c1: the thresholds; their text is empty where not given.
  CoverageThreshold fail_under_c0;
  CoverageThreshold fail_under_c1;
  // --json: where the report's figures go as JSON as well, relative to the working folder or
  // absolute; empty where not asked for.
  std::string json_file;
  // --attach-export: the report carries the export's bytes as an embedded file.
  bool attach_export = false;
  // --embed-font: the text drawn with embedded subsets of real fonts, --font's first (its
  // value as given, see font_argument_source()), then the bundled ones; --font and --pdfa (the
  // report made PDF/A-3b) set it too.
  bool embed_font = false;
  std::string font_file;
  bool pdfa = false;
  // --verify: the report to check (--export and --font then give its export and font); empty
  // for a run that makes a report.
  std::string verify_report;
};
