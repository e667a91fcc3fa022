// The names of the files a run reads and writes, all made from the project file's name.
#pragma once

#include <string>
#include <string_view>

#include "run/run_clock.h"
#include "run/run_settings.h"

// The last backslash-separated piece of a project path; forward slashes are not separators.
std::string project_name_from_path(std::string_view path);

// The export's file name: every "zlcprj" in the project file name replaced by "csv"; a
// non-empty name without "zlcprj" gets ".csv" appended instead.
std::string export_name_for(std::string_view project_file_name);

// The report's file name: the project file name with every ".zlcprj" removed, the report kind
// ("_coverage_mod_", "_coverage_src_" or "_coverage_"), the analysis ("all" or "multi") and the
// date: engine_coverage_src_all_20261215.pdf.
std::string report_file_name(const RunSettings& settings, const RunDates& dates);

// `text` with every occurrence of `from` replaced by `to`, scanning once from left to right:
// text that a replacement brings together is not searched again.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
