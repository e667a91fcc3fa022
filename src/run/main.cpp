// covreport: has the coverage tool analyse and export its measurements, reads the export and
// writes the PDF coverage report into the working folder.
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/failure_reason.h"
#include "os/atomic_file.h"
#include "os/command_line.h"
#include "os/console.h"
#include "os/environment.h"
#include "os/heap_policy.h"
#include "run/command_line.h"
#include "run/coverage_gate.h"
#include "run/exit_status.h"
#include "run/export_turn.h"
#include "run/font_files.h"
#include "run/report_pipeline.h"
#include "run/report_verification.h"
#include "run/run_clock.h"
#include "run/tool_call.h"

namespace {

// Whether the JSON summary goes to standard output, which then has it alone: the progress
// lines, the reading's notes and the coverage tool's own output go to standard error.
bool json_on_standard_output(const RunSettings& settings) {
  return settings.json_file == STANDARD_OUTPUT_NAME;
}

ConsoleStream progress_stream(const RunSettings& settings) {
  return json_on_standard_output(settings) ? ConsoleStream::error : ConsoleStream::output;
}

// Progress lines go out at once: the coverage tool writes to the same console.
void progress(const RunSettings& settings, std::string_view line) {
  write_console(progress_stream(settings), std::string(line) + "\n");
}

int fail(ExitStatus status, const std::string& message) {
  write_console(ConsoleStream::error, "covreport: error: " + message + "\n");
  return static_cast<int>(status);
}

int check_coverage_gates(const RunSettings& settings, const ProjectTotals& totals);

int usage_error(const std::string& what) {
  write_console(ConsoleStream::error, "covreport: error: " + what + "\n\n" + usage_text());
  return static_cast<int>(ExitStatus::usage_error);
}

// The instant that dates the report: SOURCE_DATE_EPOCH's where it is set, else the clock's
// reading now. False with a message when the variable is malformed.
bool run_instant(std::chrono::sys_seconds* instant, std::string* err) {
  std::string value;
  if (environment_variable(std::string(SOURCE_DATE_EPOCH), &value)) {
    return instant_from_source_date_epoch(value, instant, err);
  }
  *instant = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return true;
}

// --verify: the one line that says how the check ended, on standard output, and its status.
int verify(const RunSettings& settings) {
  const Verification verification = verify_report(settings);
  write_console(ConsoleStream::output, verification.line + "\n");
  switch (verification.verdict) {
    case Verdict::verified:
      return static_cast<int>(ExitStatus::ok);
    case Verdict::not_verified:
      return static_cast<int>(ExitStatus::not_verified);
    case Verdict::cannot_verify:
      break;
  }
  return static_cast<int>(ExitStatus::run_failed);
}

int run(const std::vector<std::string>& args) {
  const CommandLine line = read_command_line(args);
  switch (line.use) {
    case CommandLineUse::help:
      write_console(ConsoleStream::output, usage_text());
      return static_cast<int>(ExitStatus::ok);
    case CommandLineUse::version:
      write_console(ConsoleStream::output, std::string("covreport ") + COVREPORT_VERSION + "\n");
      return static_cast<int>(ExitStatus::ok);
    case CommandLineUse::usage_error:
      return usage_error(line.error);
    case CommandLineUse::verify:
      return verify(line.plan.settings);
    case CommandLineUse::run:
      break;
  }
  const RunSettings& settings = line.plan.settings;
  std::string err;
  // A malformed SOURCE_DATE_EPOCH is refused before anything is started.
  std::chrono::sys_seconds instant;
  if (!run_instant(&instant, &err)) return fail(ExitStatus::usage_error, err);
  // A file that would be written over the export or over another is refused before anything
  // starts, and so is a name that cannot be written; the report's name is checked again once
  // its date is final.
  const ReportJob planned = report_job(settings, jst_dates(instant));
  if (const std::string clash = output_clash(planned); !clash.empty()) return usage_error(clash);
  if (const std::string problem = unwritable_output(planned); !problem.empty()) {
    return fail(ExitStatus::run_failed, problem);
  }
  // The export's folder is this run's from before the tool starts until the report is saved, so
  // that no other run's tool rewrites the export while it is read (by the attachment too). A run
  // given its export takes its turn as well: that export may be another run's.
  // The fonts are read and checked before the tool starts: a font that cannot be embedded
  // ends the run before anything is made.
  std::shared_ptr<const FontList> fonts;
  if (settings.embed_font) {
    std::vector<FontSource> sources;
    if (!font_sources(settings, &sources, &err) || !open_font_list(sources, &fonts, &err)) {
      return fail(ExitStatus::run_failed, err);
    }
  }
  FolderLock export_folder;
  take_export_turn(planned.export_path, &export_folder);
  if (!line.plan.announcement.empty()) progress(settings, line.plan.announcement);
  const bool json_to_output = json_on_standard_output(settings);
  if (settings.export_file.empty()) {
    if (settings.analysis != AnalysisKind::none) {
      const char* kind = settings.analysis == AnalysisKind::multiple ? "multiple" : "all";
      if (!run_coverage_tool({"-analyze", kind}, json_to_output, &err)) {
        return fail(ExitStatus::tool_failed, err);
      }
    }
    progress(settings, EXPORT_MESSAGE);
    if (!run_coverage_tool({"-export", "coverage", settings.export_csv_name}, json_to_output,
                           &err)) {
      return fail(ExitStatus::tool_failed, err);
    }
    // The clock is read only after the tool has finished: an analysis that runs past midnight
    // in JST stamps the report with the later day.
    if (!run_instant(&instant, &err)) return fail(ExitStatus::usage_error, err);
  }
  const RunDates dates = jst_dates(instant);
  const ReportJob job = report_job(settings, dates, fonts);
  for (const std::string& problem : {output_clash(job), unwritable_output(job)}) {
    if (!problem.empty()) return fail(ExitStatus::run_failed, problem);
  }
  const ReportOutcome outcome = write_report(job);
  unlock_folder(&export_folder);
  // What the reading says of the export's lines comes out once the run is over, before any
  // error: nothing else is written meanwhile.
  if (!outcome.reading_notes.empty()) {
    write_console(progress_stream(settings), outcome.reading_notes);
  }
  if (!outcome.ok) return fail(ExitStatus::run_failed, outcome.err);
  if (!outcome.drawing_notes.empty()) {
    write_console(ConsoleStream::error, "covreport: warning: " + outcome.drawing_notes + "\n");
  }
  // Said once, however many counts have a fraction: the report prints them as they stand.
  if (!outcome.totals.fraction_dropped.empty()) {
    write_console(ConsoleStream::error,
                  "covreport: warning: " + outcome.totals.fraction_dropped + "\n");
  }
  return check_coverage_gates(settings, outcome.totals);
}

// The run's end once the report is saved: the coverage gates, each that fails saying so on a
// line of its own.
int check_coverage_gates(const RunSettings& settings, const ProjectTotals& totals) {
  bool met = true;
  const struct {
    CoverageFigure figure;
    const CoverageThreshold& threshold;
  } gates[] = {{CoverageFigure::c0, settings.fail_under_c0},
               {CoverageFigure::c1, settings.fail_under_c1}};
  for (const auto& gate : gates) {
    if (gate.threshold.text.empty()) continue;
    const std::string failure = gate_failure(gate.figure, totals, gate.threshold);
    if (failure.empty()) continue;
    write_console(ConsoleStream::error, "covreport: " + failure + "\n");
    met = false;
  }
  return static_cast<int>(met ? ExitStatus::ok : ExitStatus::below_threshold);
}

}  // namespace

int main(int argc, char** argv) {
  remove_partial_files_on_interrupt();
  set_heap_policy();
  try {
    return run(program_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    return fail(ExitStatus::run_failed, NOT_ENOUGH_MEMORY);
  } catch (const std::exception& error) {
    return fail(ExitStatus::run_failed, std::string("internal error: ") + error.what());
  }
}
