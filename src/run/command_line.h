// The command line: three arguments (analysis mode, report kind, project path), or anything
// else, which counts as none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_settings.h"

enum class Analysis { none, whole, multiple };

// What the command line asks of the run.
struct RunPlan {
  RunSettings settings;
  Analysis analysis = Analysis::whole;
  std::string_view announcement;  // progress line before the analysis; empty when none
};

// What a single argument asks instead of a run.
enum class InfoRequest { none, help, version };

inline constexpr std::string_view NO_ARGUMENTS_MESSAGE = "引数無しall解析";
inline constexpr std::string_view WHOLE_ANALYSIS_MESSAGE = "all解析";
inline constexpr std::string_view MULTIPLE_ANALYSIS_MESSAGE = "multiple解析";
inline constexpr std::string_view EXPORT_MESSAGE = "エクスポート";

// The settings, analysis and progress line that the arguments (program name excluded) give.
RunPlan plan_run(const std::vector<std::string>& args);

// help or version for exactly one argument "--help" or "--version"; none otherwise.
InfoRequest info_request(const std::vector<std::string>& args);

// The last backslash-separated piece of a project path.
std::string project_name_from_path(std::string_view path);

// The export's file name: every "zlcprj" in the project file name replaced by "csv"; a
// non-empty name without "zlcprj" gets ".csv" appended instead.
std::string export_name_for(std::string_view project_file_name);

// `text` with every occurrence of `from` replaced by `to`, scanning left to right once.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
