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

// Runs covreport and collects its exit status and output.
ProcessResult run_covreport(const CovreportRun& run);
// The bundled sample export.
std::string sample_export_path();
// The folder holding the stand-in.
std::string standin_folder();
// Writes the benchmark's generated export of `rows` rows (seed 1, its usual shape) to `path`;
// false with the generator's output in *err when it fails. The generator is the build
// machine's Python script: POSIX only.
bool generate_export(int rows, const std::string& path, std::string* err);

// Checks a run that failed: its status, its one message and what the folder holds afterwards
// (no temporary file left).
void expect_failed_run(const ProcessResult& result, int status, const std::string& err,
                       const std::string& folder, const std::vector<std::string>& entries);
