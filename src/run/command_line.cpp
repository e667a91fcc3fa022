#include "run/command_line.h"

#include "run/file_names.h"

namespace {

constexpr std::size_t ARGUMENT_COUNT = 3;
constexpr std::string_view WHOLE_ANALYSIS_MODE = "0";
constexpr std::string_view MULTIPLE_ANALYSIS_MODE = "1";
constexpr std::string_view MODULE_REPORT_KIND = "m";
constexpr std::string_view SOURCE_REPORT_KIND = "s";

}  // namespace

ReportKind report_kind_from_argument(std::string_view argument) {
  if (argument == MODULE_REPORT_KIND) return ReportKind::module;
  if (argument == SOURCE_REPORT_KIND) return ReportKind::source;
  return ReportKind::exclusions_only;
}

RunPlan plan_run(const std::vector<std::string>& args) {
  RunPlan plan;
  if (args.size() != ARGUMENT_COUNT) {
    plan.announcement = NO_ARGUMENTS_MESSAGE;
  } else {
    plan.settings.report_kind = report_kind_from_argument(args[1]);
    plan.settings.project_file_name = project_name_from_path(args[2]);
    // The mode is compared as it stands: "00" or " 0" is other text and runs no analysis.
    if (args[0] == WHOLE_ANALYSIS_MODE) {
      plan.announcement = WHOLE_ANALYSIS_MESSAGE;
    } else if (args[0] == MULTIPLE_ANALYSIS_MODE) {
      plan.announcement = MULTIPLE_ANALYSIS_MESSAGE;
      plan.settings.analysis = AnalysisKind::multiple;
    } else {
      plan.settings.analysis = AnalysisKind::none;
    }
  }
  plan.settings.export_csv_name = export_name_for(plan.settings.project_file_name);
  return plan;
}

InfoRequest info_request(const std::vector<std::string>& args) {
  if (args.size() != 1) return InfoRequest::none;
  if (args[0] == "--help") return InfoRequest::help;
  if (args[0] == "--version") return InfoRequest::version;
  return InfoRequest::none;
}
