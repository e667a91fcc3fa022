// covreport: has the coverage tool analyse and export its measurements, reads the export and
// writes the PDF coverage report into the working folder.
#include <chrono>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "os/thread.h"
#include "run/command_line.h"
#include "run/exit_status.h"
#include "run/report_pipeline.h"
#include "run/run_clock.h"
#include "run/tool_call.h"

namespace {

constexpr std::string_view USAGE =
    "usage: covreport ANALYSIS KIND PROJECT\n"
    "\n"
    "Has ZelcovCmd analyse and export the coverage of the current project, and writes the PDF\n"
    "coverage report into the working folder.\n"
    "\n"
    "  ANALYSIS  0: whole analysis, 1: multiple analysis, anything else: no analysis\n"
    "  KIND      m: a row per module, s: a row per source file, anything else: exclusions only\n"
    "  PROJECT   path of the project file (folders separated by backslashes); its last piece\n"
    "            names the export and the report\n"
    "\n"
    "With any other number of arguments, all are ignored: a whole analysis and a source report\n"
    "of undefine.zlcprj.\n";

// Progress lines go out at once: the coverage tool writes to the same console.
void progress(std::string_view line) { std::cout << line << std::endl; }

int fail(ExitStatus status, const std::string& message) {
  std::cout.flush();
  std::cerr << "covreport: error: " << message << std::endl;
  return static_cast<int>(status);
}

int run(const std::vector<std::string>& args) {
  switch (info_request(args)) {
    case InfoRequest::help:
      std::cout << USAGE;
      return static_cast<int>(ExitStatus::ok);
    case InfoRequest::version:
      std::cout << "covreport " << COVREPORT_VERSION << "\n";
      return static_cast<int>(ExitStatus::ok);
    case InfoRequest::none:
      break;
  }
  const RunPlan plan = plan_run(args);
  const RunSettings& settings = plan.settings;
  std::string err;
  if (!plan.announcement.empty()) progress(plan.announcement);
  if (settings.analysis != AnalysisKind::none) {
    const char* kind = settings.analysis == AnalysisKind::multiple ? "multiple" : "all";
    if (!run_coverage_tool({"-analyze", kind}, &err)) return fail(ExitStatus::tool_failed, err);
  }
  progress(EXPORT_MESSAGE);
  if (!run_coverage_tool({"-export", "coverage", settings.export_csv_name}, &err)) {
    return fail(ExitStatus::tool_failed, err);
  }
  // The clock is read only after the tool has finished: an analysis that runs past midnight
  // in JST stamps the report with the later day.
  const RunDates dates = jst_dates(std::chrono::system_clock::now());
  std::string encoding;
  if (!write_report(report_job(settings, dates), std::cout, &encoding, &err)) {
    return fail(ExitStatus::run_failed, err);
  }
  return static_cast<int>(ExitStatus::ok);
}

}  // namespace

int main(int argc, char** argv) {
  use_one_heap_for_all_threads();
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    return fail(ExitStatus::run_failed, "out of memory");
  } catch (const std::exception& error) {
    return fail(ExitStatus::run_failed, std::string("internal error: ") + error.what());
  }
}
