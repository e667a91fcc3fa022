// Runs the real covreport executable the way a user does: in a working folder of its own,
// with the coverage-tool stand-in on PATH.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

struct CovreportRun {
  std::vector<std::string> args;
  std::string working_folder;
  // Extra environment entries, e.g. {"ZELCOV_STANDIN_EXIT", "3"}; PATH is set from `path`.
  std::vector<std::pair<std::string, std::string>> environment;
  // PATH for the run; empty means the stand-in's folder before the usual system folders.
  std::string path;
  // When set, the run's clock shows this UTC time ("2026-12-15 20:00:00").
  std::string utc_time;
  // When set, the command that runs covreport with the rest of the command line, e.g.
  // {"/usr/bin/setpriv", "--reuid=65534", ..., "--"} to run it as another user.
  std::vector<std::string> launcher;
};

// Runs covreport and collects its exit status and output.
ProcessResult run_covreport(const CovreportRun& run);
// A new empty folder under the system's temporary folder.
std::string make_temp_folder();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> folder_entries(const std::string& folder);
// Runs a shell command line of the test's own making, returning its status and output.
ProcessResult run_command(const std::string& command_line);
// The bundled sample export.
std::string sample_export_path();
// The folder holding the stand-in.
std::string standin_folder();
