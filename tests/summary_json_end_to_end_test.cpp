// The JSON summary of a build job, run as the job runs it (under Wine for the Windows build):
// written beside the report, read back by Python's json module to the figures the report's
// pages and document information show, and left out, with the report, by every run that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "report_text.h"
#include "support/files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

// Passed to the runs as SOURCE_DATE_EPOCH, it fixes the 20261215 in the report names expected
// below. In UTC it is 12:34:56 of the same day, so either zone gives that date.
constexpr const char* DATE_EPOCH = "1797338096";  // 2026-12-15 21:34:56 in Japan
// The exit status of a run whose coverage gate fails, apart from the 3 of a usage error.
constexpr int BELOW_THRESHOLD = 4;

CovreportRun run_with(const std::string& folder, std::vector<std::string> options,
                      const std::string& kind) {
  CovreportRun run;
  run.args = std::move(options);
  // A braced list takes a single element type, so the kind goes in as c_str() beside the literals.
  for (const std::string arg : {"--export", "engine.csv", "0", kind.c_str(), "engine.zlcprj"}) {
    run.args.push_back(arg);
  }
  run.working_folder = folder;
  run.environment = {{"SOURCE_DATE_EPOCH", DATE_EPOCH}};
  return run;
}

TEST(SummaryJsonEndToEnd, EveryKindOfReportReadsBackToItsFigures) {
  const struct {
    std::string kind;
    std::string report;
  } kinds[] = {{"s", "engine_coverage_src_all_20261215.pdf"},
               {"m", "engine_coverage_mod_all_20261215.pdf"},
               {"x", "engine_coverage_all_20261215.pdf"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    TempFolder folder;
    // The summary's folder is made here because a run does not make it: a missing one is an error,
    // as AFailedRunLeavesNeither shows.
    std::filesystem::create_directory(utf8_path(folder.path + "/ci"));
    write_file(folder.path + "/engine.csv", read_file(sample_export_path()));
    const ProcessResult result =
        run_covreport(run_with(folder.path, {"--json", "ci/coverage.json"}, k.kind));
    // A failure here leaves the whole test, later kinds included, since the checks below need both
    // files.
    ASSERT_EQ(result.status, 0) << result.err;
    // Comparing the full listings also catches a temporary file left in either folder.
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"ci", "engine.csv", k.report}));
    EXPECT_EQ(folder_entries(folder.path + "/ci"), (std::vector<std::string>{"coverage.json"}));
    const std::string json = read_file(folder.path + "/ci/coverage.json");
    // The opening is compared byte for byte, which pins the layout and the order of the first keys
    // too.
    EXPECT_TRUE(json.starts_with("{\n  \"format\": \"covreport summary\",\n  \"version\": 1,\n"))
        << json.substr(0, 200);
    EXPECT_NE(json.find("\"report\": {\"file_name\": \"" + k.report + "\""), std::string::npos);
    expect_summary_matches_report(folder.path + "/ci/coverage.json",
                                  folder.path + "/" + k.report);
  }
}

// Names of every kind (Japanese, with quotes or backslashes, a row without module or source)
// and counts that are numbers or the mark.
TEST(SummaryJsonEndToEnd, NamesAndCellsAsTheReportShowsThem) {
  TempFolder folder;
  // The source of f1 is a "q".c with its quotes doubled for CSV, f2 has the mark X in its counts
  // and rates, and f3 has neither source nor module.
  folder.write("engine.csv",
               "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
               "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n"
               "f1,\"a \"\"q\"\".c\",ブレーキ制御,10,8,80.0,4,3,75.0\n"
               "f2,b\\c.c,ブレーキ制御,X,X,X,X,X,X\n"
               "f3,,,3,2,66.7,4,1,25.0\n");
  const ProcessResult result = run_covreport(run_with(folder.path, {"--json=s.json"}, "s"));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string json = read_file(folder.path + "/s.json");
  // The first three are source rows and the last is a function row. For f2 the counts stay the
  // string "X" while the source's rates become the number 0.0; for f3 the empty module turns into
  // "-" but the empty source into null, and 2 of 3 gives 66.7. Each row is sought as a substring,
  // so their order is not checked here.
  for (const std::string row :
       {"{\"module\": \"ブレーキ制御\", \"source\": \"a \\\"q\\\".c\", \"effective_test_points\": "
        "10, \"passed_test_points\": 8, \"branch_routes\": 4, \"passed_branch_routes\": 3, "
        "\"c0\": 80.0, \"c1\": 75.0}",
        "{\"module\": \"ブレーキ制御\", \"source\": \"b\\\\c.c\", \"effective_test_points\": "
        "\"X\", \"passed_test_points\": \"X\", \"branch_routes\": \"X\", "
        "\"passed_branch_routes\": \"X\", \"c0\": 0.0, \"c1\": 0.0}",
        "{\"module\": \"-\", \"source\": null, \"effective_test_points\": 3, "
        "\"passed_test_points\": 2, \"branch_routes\": 4, \"passed_branch_routes\": 1, "
        "\"c0\": 66.7, \"c1\": 25.0}",
        "{\"module\": \"ブレーキ制御\", \"source\": \"b\\\\c.c\", \"function\": \"f2\", "
        "\"effective_test_points\": \"X\", \"passed_test_points\": \"X\", \"branch_routes\": "
        "\"X\", \"passed_branch_routes\": \"X\"}"}) {
    EXPECT_NE(json.find(row), std::string::npos) << row << "\n" << json;
  }
  expect_summary_matches_report(folder.path + "/s.json",
                                folder.path + "/engine_coverage_src_all_20261215.pdf");
}

// A gate that fails still leaves the report and its summary: both say what the gate found.
TEST(SummaryJsonEndToEnd, WrittenWhenAThresholdFails) {
  TempFolder folder;
  write_file(folder.path + "/engine.csv", read_file(sample_export_path()));
  // The status is 4 only while the sample's C0 is under 80, so another sample may need another
  // threshold.
  const ProcessResult result = run_covreport(
      run_with(folder.path, {"--json", "c.json", "--fail-under-c0", "80"}, "s"));
  EXPECT_EQ(result.status, BELOW_THRESHOLD) << result.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{
                                  "c.json", "engine.csv", "engine_coverage_src_all_20261215.pdf"}));
}

// Whatever fails, the run leaves the earlier report and summary as they were.
TEST(SummaryJsonEndToEnd, AFailedRunLeavesNeither) {
  // This must be the very name the run would write: under another, the earlier report would
  // survive without proving anything.
  const std::string report = "engine_coverage_src_all_20261215.pdf";
  const std::string sample = read_file(sample_export_path());
  const struct {
    std::string name;
    std::string export_bytes;
    std::string json;
    std::string err;
    std::vector<std::string> entries;
  } cases[] = {
      {"malformed export", "\"関数\"\n\"open\n", "c.json",
       "covreport: error: engine.csv:2: quoted field still open at the end of the file\n",
       {"c.json", "engine.csv", report, "taken"}},
      {"folder of the summary missing", sample, "missing/c.json",
       "covreport: error: missing/c.json: cannot write the summary: No such file or directory\n",
       {"c.json", "engine.csv", report, "taken"}},
      // Refused before anything starts.
      {"summary's name taken by a folder", sample, "taken",
       "covreport: error: taken: cannot write the summary: it is a folder\n",
       {"c.json", "engine.csv", report, "taken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("engine.csv", c.export_bytes);
    folder.write("c.json", "earlier summary");
    folder.write(report, "earlier report");
    std::filesystem::create_directory(utf8_path(folder.path + "/taken"));
    // A file inside the folder shows whether the run emptied or replaced it.
    write_file(folder.path + "/taken/kept", "kept");
    expect_failed_run(run_covreport(run_with(folder.path, {"--json", c.json}, "s")), 1, c.err,
                      folder.path, c.entries);
    // A listing cannot show changed contents, so the bytes of the earlier files are read back.
    EXPECT_EQ(read_file(folder.path + "/c.json"), "earlier summary");
    EXPECT_EQ(read_file(folder.path + "/" + report), "earlier report");
    EXPECT_EQ(read_file(folder.path + "/taken/kept"), "kept");
  }
}

// A summary that would be written over the export or the report is a usage error: nothing is
// started or written.
TEST(SummaryJsonEndToEnd, NotOverTheExportOrTheReport) {
  const std::string report = "engine_coverage_src_all_20261215.pdf";
  // Each target is tried plainly and under another spelling, so the refusal has to recognise the
  // file rather than compare the text of the names.
  const struct {
    std::string json;
    std::string what;
  } cases[] = {
      {"engine.csv", "export \"engine.csv\""},
      {"./engine.csv", "export \"engine.csv\""},
      {report, "report \"" + report + "\""},
      {"ci/../" + report, "report \"" + report + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    TempFolder folder;
    // Needed for "ci/../" to resolve where the system looks up each part of a path.
    std::filesystem::create_directory(utf8_path(folder.path + "/ci"));
    folder.write("engine.csv", "kept");
    const ProcessResult result = run_covreport(run_with(folder.path, {"--json", c.json}, "s"));
    EXPECT_EQ(result.status, 3);
    EXPECT_TRUE(result.err.starts_with("covreport: error: option \"--json\" names the " + c.what +
                                       "; give the summary a file of its own\n\nusage: "))
        << result.err;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"ci", "engine.csv"}));
    EXPECT_EQ(read_file(folder.path + "/engine.csv"), "kept");
  }
}

}  // namespace
