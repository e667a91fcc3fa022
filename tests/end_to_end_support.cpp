/*
 * Turns a test's description of a covreport run into a child process and checks what came of it. A
 * CovreportRun, filled by the test or by noon_run, goes to run_covreport, which builds the
 * environment and the command line and starts the program. report_from_export goes through both
 * and works out the report's path from its arguments, not from the folder.
 */
#include "end_to_end_support.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/child_process.h"
#include "support/files.h"

std::string sample_export_path() { return SAMPLE_EXPORT; }
std::string standin_folder() { return STANDIN_FOLDER; }

ProcessResult run_covreport(const CovreportRun& run) {
  ChildRun child;
  child.working_folder = run.working_folder;
  std::vector<std::string> launcher = run.launcher;
  for (const std::string& entry : current_environment()) {
    // The stand-in's hooks come from the run alone; Windows spells PATH as it likes.
    const std::string name = entry.substr(0, entry.find('='));
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // PATH is matched in any case, so an inherited "Path" cannot stand beside the entry built
    // below.
    if (upper == "PATH" || name.starts_with("ZELCOV_")) continue;
    child.environment.push_back(entry);
  }
  std::vector<std::string> folders = run.path;
  if (folders.empty()) {
    folders = system_folders();
    folders.insert(folders.begin(), standin_folder());
  }
  std::string path;
  for (const std::string& folder : folders) {
    if (!path.empty()) path += PATH_SEPARATOR;
    path += folder;
  }
  child.environment.push_back("PATH=" + path);
  // Must precede the copy into argv: the clock's command may be appended, as in setpriv ... --
  // faketime -f TIME covreport ARGS.
  if (!run.utc_time.empty()) set_run_clock(run.utc_time, &launcher, &child.environment);
  for (const auto& [name, value] : run.environment) child.environment.push_back(name + "=" + value);

  child.argv = launcher;
  child.argv.push_back(COVREPORT_BINARY);
  child.argv.insert(child.argv.end(), run.args.begin(), run.args.end());
  return run_child(child);
}

void expect_failed_run(const ProcessResult& result, int status, const std::string& err,
                       const std::string& folder, const std::vector<std::string>& entries) {
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(folder_entries(folder), entries);
}

CovreportRun noon_run(const std::string& folder, std::vector<std::string> args) {
  CovreportRun run;
  run.args = std::move(args);
  run.working_folder = folder;
  run.utc_time = NOON_UTC;
  return run;
}

std::string report_from_export(const std::string& folder, const std::string& export_path,
                               const std::string& project, const std::string& kind,
                               const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  args.insert(args.end(), {"2", kind, project + ".zlcprj"});
  CovreportRun run = noon_run(folder, args);
  run.environment = {{"ZELCOV_STANDIN_EXPORT", export_path}};
  const ProcessResult result = run_covreport(run);
  // ASSERT_EQ needs a void function, so after a failed run the path is still returned.
  EXPECT_EQ(result.status, 0) << result.err;
  const char* middle = kind == "m"   ? "_coverage_mod_all_"
                       : kind == "s" ? "_coverage_src_all_"
                                     : "_coverage_all_";
  // The date is NOON_UTC's day in Japan and must change with it; "engine" and "s" give
  // engine_coverage_src_all_20261215.pdf.
  return folder + "/" + project + middle + run_date("20261215") + ".pdf";
}
