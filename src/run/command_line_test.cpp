#include "run/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, PlansTheRunFromTheArguments) {
  struct Case {
    std::vector<std::string> args;
    AnalysisKind analysis;
    std::string_view announcement;
    ReportKind report_kind;
    std::string project_file_name;
    std::string export_csv_name;
  };
  const Case cases[] = {
      {{}, AnalysisKind::whole, "引数無しall解析", ReportKind::source, "undefine.zlcprj", "undefine.csv"},
      {{"0", "m"}, AnalysisKind::whole, "引数無しall解析", ReportKind::source, "undefine.zlcprj",
       "undefine.csv"},
      {{"1", "m", "x.zlcprj", "extra"}, AnalysisKind::whole, "引数無しall解析", ReportKind::source,
       "undefine.zlcprj", "undefine.csv"},
      {{"0", "s", "C:\\work\\engine.zlcprj"}, AnalysisKind::whole, "all解析", ReportKind::source,
       "engine.zlcprj", "engine.csv"},
      {{"1", "m", "C:\\work\\engine.zlcprj"}, AnalysisKind::multiple, "multiple解析", ReportKind::module,
       "engine.zlcprj", "engine.csv"},
      {{"2", "s", "engine.zlcprj"}, AnalysisKind::none, "", ReportKind::source, "engine.zlcprj", "engine.csv"},
      {{"00", "s", "engine.zlcprj"}, AnalysisKind::none, "", ReportKind::source, "engine.zlcprj",
       "engine.csv"},
      {{" 0", "s", "engine.zlcprj"}, AnalysisKind::none, "", ReportKind::source, "engine.zlcprj",
       "engine.csv"},
      {{"0", "other", "engine.zlcprj"}, AnalysisKind::whole, "all解析", ReportKind::exclusions_only,
       "engine.zlcprj", "engine.csv"},
      {{"0", "s", "proj/sub/engine.zlcprj"}, AnalysisKind::whole, "all解析", ReportKind::source,
       "proj/sub/engine.zlcprj", "proj/sub/engine.csv"},
      {{"0", "s", "C:\\work\\"}, AnalysisKind::whole, "all解析", ReportKind::source, "", ""},
      {{"0", "s", "zlcprjdemo.zlcprj"}, AnalysisKind::whole, "all解析", ReportKind::source,
       "zlcprjdemo.zlcprj", "csvdemo.csv"},
      // Without "zlcprj" the export must not be asked for under the project file's own name.
      {{"0", "s", "C:\\w\\ENGINE.ZLCPRJ"}, AnalysisKind::whole, "all解析", ReportKind::source,
       "ENGINE.ZLCPRJ", "ENGINE.ZLCPRJ.csv"},
      {{"0", "s", "C:\\w\\エンジン.zlcprj"}, AnalysisKind::whole, "all解析", ReportKind::source,
       "エンジン.zlcprj", "エンジン.csv"},
  };
  for (const Case& c : cases) {
    const RunPlan plan = plan_run(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(plan.settings.analysis, c.analysis);
    EXPECT_EQ(plan.announcement, c.announcement);
    EXPECT_EQ(plan.settings.report_kind, c.report_kind);
    EXPECT_EQ(plan.settings.project_file_name, c.project_file_name);
    EXPECT_EQ(plan.settings.export_csv_name, c.export_csv_name);
  }
}

TEST(CommandLine, ReportKindIsComparedExactly) {
  EXPECT_EQ(report_kind_from_argument("m"), ReportKind::module);
  EXPECT_EQ(report_kind_from_argument("s"), ReportKind::source);
  for (std::string_view other : {"", "M", "S", "ms", "x", " m", "s "}) {
    EXPECT_EQ(report_kind_from_argument(other), ReportKind::exclusions_only) << other;
  }
}

TEST(CommandLine, HelpAndVersionOnlyAsTheSoleArgument) {
  EXPECT_EQ(info_request({"--help"}), InfoRequest::help);
  EXPECT_EQ(info_request({"--version"}), InfoRequest::version);
  EXPECT_EQ(info_request({"--help", "x"}), InfoRequest::none);
  EXPECT_EQ(info_request({"-h"}), InfoRequest::none);
  EXPECT_EQ(info_request({}), InfoRequest::none);
}

}  // namespace
