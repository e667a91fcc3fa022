#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "end_to_end_support.h"
#include "run/run_clock.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// A fixed clock for the runs, so that file names are known in advance.
constexpr const char* RUN_TIME_UTC = "2026-12-15 12:00:00";
// 12:00 UTC is 21:00 in Japan, still the 15th, so the UTC and the JST date agree here;
// DateStampIsTheJstDate uses an hour at which they differ.
const std::string RUN_DATE = run_date("20261215");

// The log lies in the run's own folder, beside the report; pdf_files() leaves it out because of
// its ending.
std::string standin_log(const TempFolder& folder) { return folder.path + "/standin.log"; }

// Tests that need more variables must append to the environment set here: assigning a new list
// would drop the log's path, and the checks on the log would then have nothing to read.
CovreportRun logged_run(const TempFolder& folder, std::vector<std::string> args) {
  CovreportRun run;
  run.args = std::move(args);
  run.working_folder = folder.path;
  run.utc_time = RUN_TIME_UTC;
  run.environment = {{"ZELCOV_STANDIN_LOG", standin_log(folder)}};
  return run;
}

std::vector<std::string> pdf_files(const std::string& folder) {
  std::vector<std::string> pdfs;
  for (const std::string& name : folder_entries(folder)) {
    // The length test keeps the subtraction from wrapping on names shorter than four characters,
    // and leaves out a file named just ".pdf".
    if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") pdfs.push_back(name);
  }
  return pdfs;
}

// Pins how the three arguments are read. The first picks the analysis: "0" runs all, "1" runs
// multiple, while "2" and "00" go straight to the export. The second gives "mod" or "src" in the
// report name, and any other letter such as "x" gives neither. With fewer than three arguments the
// run falls back to a full analysis, the name "undefine" and "src", even when "m" was given.
TEST(CommandLineEndToEnd, ArgumentsDecideAnalysisExportAndReportName) {
  struct Case {
    std::vector<std::string> args;
    std::string progress;
    std::string invocations;
    std::string report;
  };
  const std::string date = RUN_DATE;
  // The export name comes from replacing "zlcprj" wherever it stands, so zlcprjdemo.zlcprj becomes
  // csvdemo.csv, while the report keeps zlcprjdemo. The match is case-sensitive: ENGINE.ZLCPRJ is
  // left whole and gets .csv added. Folders before a backslash are dropped from both names.
  const Case cases[] = {
      {{}, "引数無しall解析\nエクスポート\n", "-analyze\tall\n-export\tcoverage\tundefine.csv\n",
       "undefine_coverage_src_all_" + date + ".pdf"},
      {{"0", "m"}, "引数無しall解析\nエクスポート\n",
       "-analyze\tall\n-export\tcoverage\tundefine.csv\n",
       "undefine_coverage_src_all_" + date + ".pdf"},
      {{"0", "m", "C:\\work\\engine.zlcprj"}, "all解析\nエクスポート\n",
       "-analyze\tall\n-export\tcoverage\tengine.csv\n", "engine_coverage_mod_all_" + date + ".pdf"},
      {{"1", "m", "C:\\work\\engine.zlcprj"}, "multiple解析\nエクスポート\n",
       "-analyze\tmultiple\n-export\tcoverage\tengine.csv\n",
       "engine_coverage_mod_multi_" + date + ".pdf"},
      {{"2", "s", "D:\\p\\engine.zlcprj"}, "エクスポート\n", "-export\tcoverage\tengine.csv\n",
       "engine_coverage_src_all_" + date + ".pdf"},
      {{"00", "s", "engine.zlcprj"}, "エクスポート\n", "-export\tcoverage\tengine.csv\n",
       "engine_coverage_src_all_" + date + ".pdf"},
      {{"0", "x", "zlcprjdemo.zlcprj"}, "all解析\nエクスポート\n",
       "-analyze\tall\n-export\tcoverage\tcsvdemo.csv\n", "zlcprjdemo_coverage_all_" + date + ".pdf"},
      {{"0", "s", "C:\\w\\ENGINE.ZLCPRJ"}, "all解析\nエクスポート\n",
       "-analyze\tall\n-export\tcoverage\tENGINE.ZLCPRJ.csv\n",
       "ENGINE.ZLCPRJ_coverage_src_all_" + date + ".pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempFolder folder;
    const ProcessResult result = run_covreport(logged_run(folder, c.args));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, c.progress);
    // The log has one line per tool call with its arguments split by tabs, so this also checks
    // that the analysis came before the export.
    EXPECT_EQ(read_file(standin_log(folder)), c.invocations);
    // Comparing the whole list also catches a second, unexpected PDF.
    EXPECT_EQ(pdf_files(folder.path), std::vector<std::string>{c.report});
  }
}

// Unlike a backslash path, whose folder is dropped, a path with forward slashes keeps it: both the
// export and the report are expected in proj, not in the working folder.
TEST(CommandLineEndToEnd, ForwardSlashesKeepTheirFolders) {
  TempFolder folder;
  // The folder must be there before the run, as both output files are expected inside it.
  std::filesystem::create_directory(utf8_path(folder.path + "/proj"));
  const ProcessResult result =
      run_covreport(logged_run(folder, {"0", "s", "proj/engine.zlcprj"}));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(standin_log(folder)), "-analyze\tall\n-export\tcoverage\tproj/engine.csv\n");
  EXPECT_TRUE(file_exists(folder.path + "/proj/engine.csv"));
  EXPECT_EQ(pdf_files(folder.path + "/proj"),
            std::vector<std::string>{"engine_coverage_src_all_" + RUN_DATE + ".pdf"});
}

TEST(CommandLineEndToEnd, DateStampIsTheJstDate) {
  TempFolder folder;
  CovreportRun run = logged_run(folder, {"2", "s", "engine.zlcprj"});
  // 20:00 UTC is 05:00 the next morning in Japan (UTC+9), so the name must carry the 16th although
  // the UTC date is still the 15th.
  run.utc_time = "2026-12-15 20:00:00";
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(pdf_files(folder.path),
            std::vector<std::string>{"engine_coverage_src_all_" + run_date("20261216") + ".pdf"});
}

// A test may put the export in place itself and have the stand-in "export" that same file: it
// is read as it is, not emptied first.
TEST(CommandLineEndToEnd, TheStandInLeavesAnExportAlreadyInPlace) {
  TempFolder folder;
  const std::string sample = read_file(sample_export_path());
  folder.write("engine.csv", sample);
  CovreportRun run = logged_run(folder, {"2", "s", "engine.zlcprj"});
  run.environment.emplace_back("ZELCOV_STANDIN_EXPORT", folder.path + "/engine.csv");
  const ProcessResult result = run_covreport(run);
  EXPECT_EQ(result.status, 0) << result.err;
  // Compared inside EXPECT_TRUE, so a mismatch does not print both files in full.
  EXPECT_TRUE(read_file(folder.path + "/engine.csv") == sample);
  EXPECT_EQ(pdf_files(folder.path),
            std::vector<std::string>{"engine_coverage_src_all_" + RUN_DATE + ".pdf"});
}

TEST(CommandLineEndToEnd, HelpAndVersionStartNoTool) {
  for (const char* flag : {"--help", "--version"}) {
    TempFolder folder;
    const ProcessResult result = run_covreport(logged_run(folder, {flag}));
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("covreport"), std::string::npos) << result.out;
    EXPECT_FALSE(file_exists(standin_log(folder)));
    EXPECT_TRUE(pdf_files(folder.path).empty());
  }
}

// Every failure of the tool ends with status 2, one error line naming the failed call, and no PDF,
// whether the tool could not be found, could not be started, returned a failure or crashed.
TEST(CommandLineEndToEnd, ToolFailuresEndTheRunWithoutReport) {
  // Declared outside the loop because the folder has to outlive the case that searches it.
  TempFolder not_executable;
  write_file(not_executable.path + "/" + TOOL_FILE_NAME, "not a program\n");
  std::vector<std::string> with_not_executable = system_folders();
  // Placed first, so the search meets the unusable file before any system folder.
  with_not_executable.insert(with_not_executable.begin(), not_executable.path);
  // How a crash is reported differs by platform, so the helper supplies both the variables that
  // cause it and the message expected.
  const ToolCrash crash = export_crash();
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> path;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"missing", {}, system_folders(), "all解析\n",
       "covreport: error: ZelcovCmd -analyze all: cannot start the coverage tool: not found on "
       "the PATH\n"},
      {"not executable", {}, with_not_executable, "all解析\n",
       "covreport: error: ZelcovCmd -analyze all: cannot start the coverage tool: not "
       "executable\n"},
      {"analysis fails", {{"ZELCOV_STANDIN_EXIT", "3"}, {"ZELCOV_STANDIN_FAIL_ON", "analyze"}}, {},
       "all解析\n",
       "covreport: error: ZelcovCmd -analyze all: the coverage tool failed with exit status " +
           exit_status_text(3) + "\n"},
      {"export fails", {{"ZELCOV_STANDIN_EXIT", "5"}, {"ZELCOV_STANDIN_FAIL_ON", "export"}}, {},
       "all解析\nエクスポート\n",
       "covreport: error: ZelcovCmd -export coverage engine.csv: the coverage tool failed with "
       "exit status " + exit_status_text(5) + "\n"},
      {"export crashes", crash.environment, {}, "all解析\nエクスポート\n",
       "covreport: error: ZelcovCmd -export coverage engine.csv: " + crash.message_end + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // An export left over from an earlier run must not turn into a report.
    write_file(folder.path + "/engine.csv", read_file(sample_export_path()));
    CovreportRun run = logged_run(folder, {"0", "s", "C:\\engine.zlcprj"});
    // Added after the log variable from logged_run(), which stays in force.
    run.environment.insert(run.environment.end(), c.environment.begin(), c.environment.end());
    run.path = c.path;
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, 2);
    // A step's progress line is printed before the step starts: a tool that is missing still
    // leaves "all解析", but "エクスポート" shows up only once the analysis has succeeded.
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(pdf_files(folder.path).empty());
  }
}

// Both cases use "2", so the export is the only tool call. The status tells the two apart: 1 when
// the tool succeeded but left no export to read, 2 when the tool itself failed.
TEST(CommandLineEndToEnd, MissingExportEndsTheRunWithoutReport) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> environment;
    int status;
    std::string err_end;
  };
  const Case cases[] = {
      {{"2", "s", "engine.zlcprj"}, {{"ZELCOV_STANDIN_NO_EXPORT", "1"}}, 1,
       "covreport: error: engine.csv: cannot read the export: No such file or directory\n"},
      // A path ending in a backslash names no export; the stand-in, like a real tool, refuses.
      {{"2", "s", "C:\\work\\"}, {}, 2,
       "covreport: error: ZelcovCmd -export coverage \"\": the coverage tool failed with exit "
       "status " + exit_status_text(64) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    TempFolder folder;
    CovreportRun run = logged_run(folder, c.args);
    run.environment.insert(run.environment.end(), c.environment.begin(), c.environment.end());
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, c.status);
    // The stand-in's own complaint may come first: the tool shares the console.
    EXPECT_TRUE(result.err.ends_with(c.err_end)) << result.err;
    // Neither kind of failure may leave a PDF, not even an empty one.
    EXPECT_TRUE(pdf_files(folder.path).empty());
  }
}

}  // namespace
