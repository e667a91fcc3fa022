#include "report/report_make.h"
#include "summary/summary_types.h"

namespace {

constexpr std::string_view PROJECT_EXTENSION = ".zlcprj";

// Every occurrence removed in one pass from left to right; text brought together by a
// removal is not searched again.
std::string without_extension(const std::string& name) {
  std::string base;
  std::size_t start = 0;
  for (std::size_t found; (found = name.find(PROJECT_EXTENSION, start)) != std::string::npos;
       start = found + PROJECT_EXTENSION.size()) {
    base.append(name, start, found - start);
  }
  base.append(name, start);
  return base;
}

}  // namespace

std::string report_file_name(const RunSettings& settings) {
  std::string_view kind = "_coverage_";
  if (settings.summary_type == SUMMARY_TYPE_MODULE) {
    kind = "_coverage_mod_";
  } else if (settings.summary_type == SUMMARY_TYPE_SRC) {
    kind = "_coverage_src_";
  }
  std::string name = without_extension(settings.project_file_name);
  name += kind;
  name += settings.analyze_type;
  name += '_';
  name += settings.d;
  name += ".pdf";
  return name;
}
