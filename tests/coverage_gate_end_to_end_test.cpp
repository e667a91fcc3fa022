// The coverage gate of a build job, run as the job runs it (under Wine for the Windows build):
// the report is written in every case, and a coverage below its threshold, or none, ends the
// run with status 4 and one line for each gate that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// The header line of an export; each case adds one data row to it, with the counts in the fourth,
// fifth, seventh and eighth columns.
constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";
// The date belongs to the SOURCE_DATE_EPOCH set below, 2026-12-15 12:00 UTC, which is the same day
// in Japan.
constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";
constexpr int BELOW_THRESHOLD = 4;
constexpr int USAGE_ERROR = 3;

TEST(CoverageGateEndToEnd, ThresholdsOnBothSidesOfTheBoundaryAndAtIt) {
  // C0 19 of 20 (95 %), C1 3 of 4 (75 %); C0 1899 of 2000 (94.95 %); no branch routes at all.
  const std::string at_95 = std::string(HEADER) + "f1,a.c,M,20,19,95.0,4,3,75.0\n";
  const std::string at_9495 = std::string(HEADER) + "f1,a.c,M,2000,1899,94.95,4,3,75.0\n";
  const std::string no_branches = std::string(HEADER) + "f1,a.c,M,20,19,95.0,X,X,X\n";
  // Passed test points "X" in every record beside 10 effective ones: a module report shows
  // 10 and -1, and the project has no C0.
  const std::string passed_absent =
      std::string(HEADER) + "f1,a.c,M,6,X,X,4,3,75.0\nf2,b.c,M,4,X,X,X,X,X\n";
  const struct {
    const std::string& csv;
    std::vector<std::string> options;
    int status;
    std::string err;
    const char* kind = "s";
    const char* report = REPORT;
  } cases[] = {
      {at_95, {"--fail-under-c0", "95"}, 0, ""},
      {at_95, {"--fail-under-c0=94.99", "--fail-under-c1", "75"}, 0, ""},
      {at_95, {"--fail-under-c0", "95.0001"}, BELOW_THRESHOLD,
       "covreport: C0 95.00% (19 of 20 effective test points) is below --fail-under-c0 "
       "95.0001%\n"},
      {at_9495, {"--fail-under-c0", "95"}, BELOW_THRESHOLD,
       "covreport: C0 94.95% (1899 of 2000 effective test points) is below --fail-under-c0 "
       "95%\n"},
      {at_95, {"--fail-under-c0", "96", "--fail-under-c1", "80"}, BELOW_THRESHOLD,
       "covreport: C0 95.00% (19 of 20 effective test points) is below --fail-under-c0 96%\n"
       "covreport: C1 75.00% (3 of 4 branch routes) is below --fail-under-c1 80%\n"},
      {no_branches, {"--fail-under-c1", "0"}, BELOW_THRESHOLD,
       "covreport: the project has no C1 to check against --fail-under-c1 0: it has no branch "
       "routes\n"},
      {passed_absent, {"--fail-under-c0", "0", "--fail-under-c1", "75"}, BELOW_THRESHOLD,
       "covreport: the project has no C0 to check against --fail-under-c0 0: every record "
       "marks its passed test points \"X\"\n",
       "m", "engine_coverage_mod_all_20261215.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    TempFolder folder;
    folder.write("engine.csv", c.csv);
    CovreportRun run;
    run.args = c.options;
    for (const char* arg : {"--export", "engine.csv", "2", c.kind, "engine.zlcprj"}) {
      run.args.emplace_back(arg);
    }
    run.working_folder = folder.path;
    run.environment = {{"SOURCE_DATE_EPOCH", "1797336000"}};
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"engine.csv", c.report}));
  }
}

// Covers a percent sign, values on either side of 0 to 100, an empty value, and hexadecimal and
// exponent forms. "1e2" would be 100, within the range, if read as a floating-point number, so the
// notation itself has to be refused.
TEST(CoverageGateEndToEnd, AMalformedThresholdIsAUsageError) {
  for (const char* value : {"95%", "101", "-1", "", "0x10", "1e2"}) {
    SCOPED_TRACE(value);
    TempFolder folder;
    CovreportRun run;
    run.args = {"--fail-under-c1", value, "2", "s", "engine.zlcprj"};
    run.working_folder = folder.path;
    const ProcessResult result = run_covreport(run);
    EXPECT_EQ(result.status, USAGE_ERROR);
    // Only the beginning is compared, since the usage text follows the message.
    EXPECT_TRUE(result.err.starts_with(
        std::string("covreport: error: option \"--fail-under-c1\" needs a percentage from 0 to "
                    "100 (PCT), got \"") + value + "\"\n\nusage: "))
        << result.err;
    // The folder stays empty: the run stops before any export or report is written.
    EXPECT_TRUE(folder.entries().empty());
  }
}

}  // namespace
