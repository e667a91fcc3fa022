// covreport: has the coverage tool analyse and export its measurements, reads the export and
// writes the PDF coverage report into the working folder.
#include <chrono>
#include <cstddef>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "os/command_line.h"
#include "os/console.h"
#include "os/memory_advice.h"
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
void progress(std::string_view line) {
  write_console(ConsoleStream::output, std::string(line) + "\n");
}

int fail(ExitStatus status, const std::string& message) {
  write_console(ConsoleStream::error, "covreport: error: " + message + "\n");
  return static_cast<int>(status);
}

int run(const std::vector<std::string>& args) {
  switch (info_request(args)) {
    case InfoRequest::help:
      write_console(ConsoleStream::output, USAGE);
      return static_cast<int>(ExitStatus::ok);
    case InfoRequest::version:
      write_console(ConsoleStream::output, std::string("covreport ") + COVREPORT_VERSION + "\n");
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
  // What the reading says of the export's lines comes out once the run is over, before any
  // error: nothing else is written meanwhile.
  std::ostringstream reading_notes;
  const bool written = write_report(report_job(settings, dates), reading_notes, &encoding, &err);
  if (!reading_notes.str().empty()) write_console(ConsoleStream::output, reading_notes.str());
  if (!written) return fail(ExitStatus::run_failed, err);
  return static_cast<int>(ExitStatus::ok);
}

// More than a source report of a million merged records takes from the heap at once (the
// records, then the document's objects, about 200 MB), given huge pages from the start; a
// larger run takes the rest from ordinary pages.
constexpr std::size_t HEAP_ON_HUGE_PAGES = std::size_t{1} << 30;

}  // namespace

int main(int argc, char** argv) {
  use_one_heap_for_all_threads();
  grow_heap_on_huge_pages(HEAP_ON_HUGE_PAGES);
  try {
    return run(program_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    return fail(ExitStatus::run_failed, "out of memory");
  } catch (const std::exception& error) {
    return fail(ExitStatus::run_failed, std::string("internal error: ") + error.what());
  }
}
