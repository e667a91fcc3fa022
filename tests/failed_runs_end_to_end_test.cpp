// Runs that fail on every system, end to end: a coverage tool that crashes or fails after
// writing, an export gone before it is read, a folder where the report goes. Each ends with
// one message and a non-zero status, leaves no temporary file behind and leaves an earlier
// report as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

const std::string REPORT = "engine_coverage_src_all_" + run_date("20261215") + ".pdf";
constexpr const char* EARLIER_REPORT = "%PDF-1.3 an earlier report\n";

CovreportRun run_in(const std::string& folder) {
  return noon_run(folder, {"2", "s", "engine.zlcprj"});
}

TEST(FailedRuns, ToolAndExportFailuresLeaveTheEarlierReport) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> environment;
    int status;
    std::string err;
    std::vector<std::string> entries;
  };
  const ToolCrash crash = export_crash();
  const Case cases[] = {
      {"export crashes", crash.environment, 2,
       "covreport: error: ZelcovCmd -export coverage engine.csv: " + crash.message_end + "\n",
       {REPORT}},
      // An export the tool wrote before it failed is not to be trusted.
      {"export written, then the tool fails",
       {{"ZELCOV_STANDIN_AFTER_EXPORT", "fail"}},
       2,
       "covreport: error: ZelcovCmd -export coverage engine.csv: the coverage tool failed with "
       "exit status " + exit_status_text(1) + "\n",
       {"engine.csv", REPORT}},
      {"export deleted before it is read",
       {{"ZELCOV_STANDIN_AFTER_EXPORT", "delete"}},
       1,
       "covreport: error: engine.csv: cannot read the export: No such file or directory\n",
       {REPORT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    write_file(folder.path + "/" + REPORT, EARLIER_REPORT);
    CovreportRun run = run_in(folder.path);
    run.environment = c.environment;
    expect_failed_run(run_covreport(run), c.status, c.err, folder.path, c.entries);
    EXPECT_TRUE(read_file(folder.path + "/" + REPORT) == EARLIER_REPORT);  // bytes, not printed
  }
}

TEST(FailedRuns, ReportPathTakenByAFolder) {
  TempFolder folder;
  std::filesystem::create_directory(utf8_path(folder.path + "/" + REPORT));
  write_file(folder.path + "/" + REPORT + "/kept", "kept");
  // Refused before the coverage tool is started: it exports nothing.
  expect_failed_run(run_covreport(run_in(folder.path)), 1,
                    "covreport: error: " + REPORT + ": cannot write the report: it is a folder\n",
                    folder.path, {REPORT});
  EXPECT_EQ(read_file(folder.path + "/" + REPORT + "/kept"), "kept");
}

// An export kept under the report's own name would be written over by its report: refused
// before anything starts, as a usage error, the export left as it was.
TEST(FailedRuns, AnExportUnderTheReportsNameIsRefused) {
  TempFolder folder;
  const std::string sample = read_file(sample_export_path());
  write_file(folder.path + "/" + REPORT, sample);
  CovreportRun run = run_in(folder.path);
  run.args.insert(run.args.begin(), {"--export", "./" + REPORT});
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(result.err.starts_with("covreport: error: option \"--export\" names the report \"" +
                                     REPORT +
                                     "\"; the report would be written over the export it is "
                                     "made from\n\nusage: "))
      << result.err;
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{REPORT});
  EXPECT_TRUE(read_file(folder.path + "/" + REPORT) == sample);
}

}  // namespace
