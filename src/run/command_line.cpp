#include "run/command_line.h"

namespace {

constexpr std::size_t ARGUMENT_COUNT = 3;
constexpr std::string_view WHOLE_ANALYSIS_MODE = "0";
constexpr std::string_view MULTIPLE_ANALYSIS_MODE = "1";
constexpr std::string_view PROJECT_EXTENSION = "zlcprj";

}  // namespace

std::string project_name_from_path(std::string_view path) {
  const std::size_t last_backslash = path.rfind('\\');
  if (last_backslash == std::string_view::npos) return std::string(path);
  return std::string(path.substr(last_backslash + 1));
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t start = 0;
  while (!from.empty()) {
    const std::size_t found = text.find(from, start);
    if (found == std::string_view::npos) break;
    result.append(text.substr(start, found - start));
    result.append(to);
    start = found + from.size();
  }
  result.append(text.substr(start));
  return result;
}

std::string export_name_for(std::string_view project_file_name) {
  if (project_file_name.find(PROJECT_EXTENSION) == std::string_view::npos &&
      !project_file_name.empty()) {
    // Asking for the export under the project file's own name would have the tool write over
    // the project file when it lies in the working folder; ".csv" is added instead.
    return std::string(project_file_name) + ".csv";
  }
  return replace_all(project_file_name, PROJECT_EXTENSION, "csv");
}

RunPlan plan_run(const std::vector<std::string>& args) {
  RunPlan plan;
  if (args.size() != ARGUMENT_COUNT) {
    plan.announcement = NO_ARGUMENTS_MESSAGE;
  } else {
    plan.settings.summary_type = args[1];
    plan.settings.project_file_name = project_name_from_path(args[2]);
    // The mode is compared as it stands: "00" or " 0" is other text and runs no analysis.
    if (args[0] == WHOLE_ANALYSIS_MODE) {
      plan.announcement = WHOLE_ANALYSIS_MESSAGE;
      plan.settings.analyze_type = "all";
    } else if (args[0] == MULTIPLE_ANALYSIS_MODE) {
      plan.announcement = MULTIPLE_ANALYSIS_MESSAGE;
      plan.settings.analyze_type = "multi";
      plan.analysis = Analysis::multiple;
    } else {
      plan.analysis = Analysis::none;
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
