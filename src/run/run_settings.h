// The run-wide settings: filled once at start-up, read-only once the export has been read.
#pragma once

#include <string>
#include <vector>

struct RunSettings {
  std::string summary_type = "s";  // "m": a row per module, "s": a row per source; other text kept
  std::string analyze_type = "all";  // "all" or "multi"; names the report file only
  std::string project_file_name = "undefine.zlcprj";  // last backslash-separated piece of the path
  std::string export_csv_name = "undefine.csv";  // project_file_name with "zlcprj" -> "csv"
  std::string file_encode;  // the export's encoding; empty until the export is decoded
  std::string d;    // JST run date, "%Y%m%d"
  std::string ymd;  // JST run date, "%Y/%m/%d"
};
