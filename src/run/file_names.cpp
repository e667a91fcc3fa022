#include "run/file_names.h"

namespace {

// Removed from the project file name in the report's name, and replaced by "csv" in the
// export's: the two names treat the extension differently on purpose.
constexpr std::string_view PROJECT_EXTENSION = ".zlcprj";
constexpr std::string_view PROJECT_EXTENSION_WORD = "zlcprj";
constexpr std::string_view EXPORT_EXTENSION_WORD = "csv";

std::string_view report_kind_part(ReportKind kind) {
  switch (kind) {
    case ReportKind::module:
      return "_coverage_mod_";
    case ReportKind::source:
      return "_coverage_src_";
    case ReportKind::exclusions_only:
      break;
  }
  return "_coverage_";
}

// A run without analysis names its report as a whole analysis does.
std::string_view analysis_part(AnalysisKind analysis) {
  return analysis == AnalysisKind::multiple ? "multi" : "all";
}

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
  if (project_file_name.find(PROJECT_EXTENSION_WORD) == std::string_view::npos &&
      !project_file_name.empty()) {
    // Asking for the export under the project file's own name would have the tool write over
    // the project file when it lies in the working folder; ".csv" is added instead.
    return std::string(project_file_name) + "." + std::string(EXPORT_EXTENSION_WORD);
  }
  return replace_all(project_file_name, PROJECT_EXTENSION_WORD, EXPORT_EXTENSION_WORD);
}

std::string report_file_name(const RunSettings& settings, const RunDates& dates) {
  std::string name = replace_all(settings.project_file_name, PROJECT_EXTENSION, "");
  name += report_kind_part(settings.report_kind);
  name += analysis_part(settings.analysis);
  name += '_';
  name += dates.file_name_date;
  name += ".pdf";
  return name;
}
