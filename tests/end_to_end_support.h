// Runs the real covreport executable the way a user does: in a working folder of its own,
// with the coverage-tool stand-in on PATH.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "end_to_end_platform.h"
#include "support/process_result.h"

struct CovreportRun {
  std::vector<std::string> args;
  std::string working_folder;
  // Extra environment entries, e.g. {"ZELCOV_STANDIN_EXIT", "3"}; PATH is set from `path`.
  std::vector<std::pair<std::string, std::string>> environment;
  // The folders of PATH for the run; empty means the stand-in's folder before the system's.
  std::vector<std::string> path;
  // When set, the run's clock shows this UTC time ("2026-12-15 20:00:00").
  std::string utc_time;
  // When set, the command that runs covreport with the rest of the command line, e.g.
  // {"/usr/bin/setpriv", "--reuid=65534", ..., "--"} to run it as another user.
  std::vector<std::string> launcher;
};

// The time the runs of most tests are given: noon UTC, 21:00 in Japan, so their reports are
// dated 20261215 (where the clock can be set: see run_date).
inline constexpr const char* NOON_UTC = "2026-12-15 12:00:00";

// Runs covreport and collects its exit status and output.
ProcessResult run_covreport(const CovreportRun& run);
// A run of covreport with `args` in the folder, its clock at NOON_UTC.
CovreportRun noon_run(const std::string& folder, std::vector<std::string> args);
// Runs `covreport [OPTIONS] 2 KIND PROJECT.zlcprj` at NOON_UTC in the folder with the stand-in
// exporting `export_path`, expects it to succeed and gives the report's path.
std::string report_from_export(const std::string& folder, const std::string& export_path,
                               const std::string& project, const std::string& kind,
                               const std::vector<std::string>& options = {});
// The bundled sample export.
std::string sample_export_path();
// The folder holding the stand-in.
std::string standin_folder();
// Writes the benchmark's generated export of `rows` rows (seed 1, its usual shape of 25
// functions a source, or `functions_per_source`) to `path`; false with the generator's output
// in *err when it fails. The generator is the build machine's Python script: POSIX only.
bool generate_export(int rows, const std::string& path, std::string* err,
                     int functions_per_source = 25);

// Checks a run that failed: its status, its one message and what the folder holds afterwards
// (no temporary file left).
void expect_failed_run(const ProcessResult& result, int status, const std::string& err,
                       const std::string& folder, const std::vector<std::string>& entries);
