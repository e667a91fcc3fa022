// Counts that are not whole numbers, as a build job meets them: a count that is no number at
// all is printed only where no figure is taken from it, and fails the run everywhere else; a
// real with a fraction counts without it, and the run says so once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* HEADER =
    "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
    "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\n";

struct Outcome {
  ProcessResult result;
  std::string json;  // empty when none was written
};

Outcome run_on(const std::string& csv, const char* kind) {
  TempFolder folder;
  folder.write("engine.csv", csv);
  CovreportRun run;
  run.args = {"--export", "engine.csv", "--json", "engine.json", "2", kind, "engine.zlcprj"};
  run.working_folder = folder.path;
  run.environment = {{"SOURCE_DATE_EPOCH", "1797336000"}};
  Outcome outcome{run_covreport(run), {}};
  if (file_exists(folder.path + "/engine.json")) {
    outcome.json = read_file(folder.path + "/engine.json");
  }
  return outcome;
}

// A source's one record whose passed test points are text, empty or infinite: a source report
// prints the count where its coverage is not taken from it (beside 0 effective test points), an
// exclusions-only report prints it in the count's "X" row; a coverage or a module total taken
// from it fails the run. The project's totals are undefined wherever the run succeeds.
TEST(CountValuesEndToEnd, ACountThatIsNoNumberIsPrintedOnlyWhereNoFigureIsTakenFromIt) {
  const struct {
    const char* field;  // as the export holds it
    const char* json;   // as the JSON prints it
  } values[] = {{"abc", "\"abc\""}, {"inf", "\"inf\""}, {"", "null"}};
  for (const auto& value : values) {
    SCOPED_TRACE(value.field);
    const std::string quoted = std::string("\"") + value.field + "\"";
    const std::string failure =
        "covreport: error: engine.csv: passed test points (column 5) of module \"M\", source "
        "\"a.c\" is neither a whole number nor \"X\", got " + quoted + "\n";
    const std::string beside_ten =
        std::string(HEADER) + "f1,a.c,M,10," + value.field + ",50.0,X,X,X\n";
    const std::string beside_zero =
        std::string(HEADER) + "f1,a.c,M,0," + value.field + ",0.0,X,X,X\n";
    const struct {
      const std::string& csv;
      const char* kind;
      std::string err;       // empty: the run succeeds
      std::string printed;   // in the JSON where it does
    } cases[] = {
        {beside_ten, "s", failure, ""},
        {beside_ten, "m", failure, ""},
        {beside_zero, "m", failure, ""},
        {beside_zero, "s", "",
         std::string("\"effective_test_points\": 0, \"passed_test_points\": ") + value.json +
             ", \"branch_routes\": \"X\", \"passed_branch_routes\": \"X\", \"c0\": 0.0, "
             "\"c1\": 0.0}"},
        {beside_ten, "x", "",
         std::string("\"function\": \"f1\", \"effective_test_points\": 10, "
                     "\"passed_test_points\": ") +
             value.json + ", \"branch_routes\": \"X\", \"passed_branch_routes\": \"X\"}"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " of " + c.csv);
      const Outcome outcome = run_on(c.csv, c.kind);
      EXPECT_EQ(outcome.result.err, c.err);
      EXPECT_EQ(outcome.result.status, c.err.empty() ? 0 : 1);
      if (!c.err.empty()) {
        EXPECT_EQ(outcome.json, "");
        continue;
      }
      EXPECT_NE(outcome.json.find(c.printed), std::string::npos) << outcome.json;
      EXPECT_NE(outcome.json.find("\"c0\": null, \"c1\": null, \"undefined\": \"passed test "
                                  "points (column 5) of module \\\"M\\\", source \\\"a.c\\\" is "
                                  "neither a whole number nor \\\"X\\\", got \\\"" +
                                  std::string(value.field) + "\\\"\"}"),
                std::string::npos)
          << outcome.json;
    }
  }
}

// Passed test points 2.9, and 3.5 merged with 3: the sums and coverages take 2 and 6 of 10 and
// 20, a source row prints 2.9 as it stands, and the run warns once, of the first such count,
// whatever the report shows. A real without a fraction is a whole number and warns of nothing.
TEST(CountValuesEndToEnd, ACountWithAFractionCountsWithoutItAndTheRunSaysSoOnce) {
  const std::string fractions = std::string(HEADER) +
                                "f1,a.c,M,10,2.9,29.0,4,2,50.0\n"
                                "f2,b.c,M,10,3.5,35.0,4,2,50.0\n"
                                "f3,b.c,M,10,3,30.0,4,2,50.0\n";
  const std::string whole = std::string(HEADER) + "f1,a.c,M,10,2.0,20.0,4,2,50.0\n";
  const std::string warning =
      "covreport: warning: engine.csv:2: passed test points (column 5) of module \"M\", source "
      "\"a.c\" is not a whole number; the totals and coverages count it as 2, got \"2.9\"\n";
  const std::string totals =
      "\"totals\": {\"effective_test_points\": 30, \"passed_test_points\": 8, \"branch_routes\": "
      "12, \"passed_branch_routes\": 6, \"c0\": 26.7, \"c1\": 50.0, \"undefined\": null}";
  const struct {
    const std::string& csv;
    const char* kind;
    std::string err;
    std::vector<std::string> printed;
  } cases[] = {
      {fractions, "s", warning,
       {totals,
        "\"source\": \"a.c\", \"effective_test_points\": 10, \"passed_test_points\": 2.9, "
        "\"branch_routes\": 4, \"passed_branch_routes\": 2, \"c0\": 20.0,",
        "\"source\": \"b.c\", \"effective_test_points\": 20, \"passed_test_points\": 6, "
        "\"branch_routes\": 8, \"passed_branch_routes\": 4, \"c0\": 30.0,"}},
      {fractions, "m", warning,
       {totals,
        "{\"module\": \"M\", \"effective_test_points\": 30, \"passed_test_points\": 8, "
        "\"branch_routes\": 12, \"passed_branch_routes\": 6, \"c0\": 26.7, \"c1\": 50.0}"}},
      {fractions, "x", warning, {totals}},
      {whole, "s", "", {"\"passed_test_points\": 2.0,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of " + c.csv);
    const Outcome outcome = run_on(c.csv, c.kind);
    EXPECT_EQ(outcome.result.status, 0);
    EXPECT_EQ(outcome.result.err, c.err);
    for (const std::string& text : c.printed) {
      EXPECT_NE(outcome.json.find(text), std::string::npos) << text << "\nin " << outcome.json;
    }
  }
}

}  // namespace
