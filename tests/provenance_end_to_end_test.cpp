// Making a report again from a kept export: --export, SOURCE_DATE_EPOCH and the options'
// usage errors, run as a user runs them (under Wine for the Windows build).
#include <gtest/gtest.h>

#include <filesystem>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// 2026-12-15 12:34:56 UTC, 21:34:56 in Japan.
constexpr const char* INSTANT = "1797338096";
constexpr const char* REPORT = "sample_coverage_src_all_20261215.pdf";
constexpr int USAGE_ERROR = 3;

std::string standin_log(const TempFolder& folder) { return folder.path + "/standin.log"; }

CovreportRun dated_run(const TempFolder& folder, std::vector<std::string> args) {
  CovreportRun run;
  run.args = std::move(args);
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", INSTANT},
                     {"ZELCOV_STANDIN_LOG", standin_log(folder)}};
  return run;
}

// The report the usual run makes, and the one made later elsewhere from its kept export, by a
// relative and by an absolute path, are the same file; the later runs start no tool and print
// no progress line.
TEST(MadeAgain, AKeptExportGivesTheSameReport) {
  TempFolder first;
  const ProcessResult usual = run_covreport(
      dated_run(first, {"0", "s", "C:\\work\\sample\\sample.zlcprj"}));
  ASSERT_EQ(usual.status, 0) << usual.err;
  const std::string report = read_file(first.path + "/" + REPORT);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(read_file(standin_log(first)), "-analyze\tall\n-export\tcoverage\tsample.csv\n");

  TempFolder kept;
  std::filesystem::create_directory(utf8_path(kept.path + "/archive"));
  write_file(kept.path + "/archive/sample.csv", read_file(first.path + "/sample.csv"));
  for (const std::string& path :
       {std::string("archive/sample.csv"), kept.path + "/archive/sample.csv"}) {
    SCOPED_TRACE(path);
    TempFolder again;
    CovreportRun run = dated_run(again, {"--export", path, "0", "s", "D:\\p\\sample.zlcprj"});
    run.working_folder = path.starts_with("archive") ? kept.path : again.path;
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(file_exists(standin_log(again)));
    EXPECT_TRUE(read_file(run.working_folder + "/" + REPORT) == report);
  }
}

// A malformed command line or SOURCE_DATE_EPOCH starts nothing and writes nothing.
TEST(MadeAgain, UsageErrorsStartNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string instant;
    std::string err_start;
  };
  const Case cases[] = {
      {{"--exprot", "e.csv", "0", "s", "p.zlcprj"}, INSTANT,
       "covreport: error: unknown option \"--exprot\"\n\nusage: covreport [OPTION]... "},
      {{"--export", "e.csv", "0", "s"}, INSTANT,
       "covreport: error: ANALYSIS, KIND and PROJECT must follow the options: 2 arguments "
       "given\n\nusage: "},
      {{"--export"}, INSTANT, "covreport: error: option \"--export\" needs a value, FILE\n\n"},
      {{"0", "s", "p.zlcprj"}, "2026-12-15",
       "covreport: error: SOURCE_DATE_EPOCH: not a whole number of seconds since 1970-01-01 "
       "00:00:00 UTC from 0 to 253402268399, got \"2026-12-15\"\n"},
      {{"--export", "e.csv", "0", "s", "p.zlcprj"}, "",
       "covreport: error: SOURCE_DATE_EPOCH: not a whole number of seconds since 1970-01-01 "
       "00:00:00 UTC from 0 to 253402268399, got \"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.instant);
    TempFolder folder;
    folder.write("e.csv", read_file(sample_export_path()));
    CovreportRun run = dated_run(folder, c.args);
    run.environment[0].second = c.instant;
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, USAGE_ERROR);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"e.csv"});
  }
}

// A kept export that is missing fails as a missing export does.
TEST(MadeAgain, AMissingKeptExportFailsAsAMissingExport) {
  TempFolder folder;
  const ProcessResult result =
      run_covreport(dated_run(folder, {"--export", "gone/engine.csv", "2", "m", "engine.zlcprj"}));
  expect_failed_run(
      result, 1,
      "covreport: error: gone/engine.csv: cannot read the export: No such file or directory\n",
      folder.path, {});
}

}  // namespace
