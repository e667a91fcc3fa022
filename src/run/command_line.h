// The command line: three arguments (analysis mode, report kind, project path), or anything
// else, which counts as none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_settings.h"

// What the command line asks of the run.
struct RunPlan {
  RunSettings settings;
  std::string_view announcement;  // progress line before the analysis; empty when none
};

// What a single argument asks instead of a run.
enum class InfoRequest { none, help, version };

inline constexpr std::string_view NO_ARGUMENTS_MESSAGE = "引数無しall解析";
inline constexpr std::string_view WHOLE_ANALYSIS_MESSAGE = "all解析";
inline constexpr std::string_view MULTIPLE_ANALYSIS_MESSAGE = "multiple解析";
inline constexpr std::string_view EXPORT_MESSAGE = "エクスポート";

// The settings and progress line that the arguments (program name excluded) give.
RunPlan plan_run(const std::vector<std::string>& args);

// The report kind the second argument names: "m" a row per module, "s" a row per source file,
// any other text (compared exactly) no summary.
ReportKind report_kind_from_argument(std::string_view argument);

// help or version for exactly one argument "--help" or "--version"; none otherwise.
InfoRequest info_request(const std::vector<std::string>& args);
