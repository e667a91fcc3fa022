#include "run/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, PlansTheRunFromTheArguments) {
  struct Case {
    std::vector<std::string> args;
    Analysis analysis;
    std::string_view announcement;
    std::string summary_type;
    std::string analyze_type;
    std::string project_file_name;
    std::string export_csv_name;
  };
  const Case cases[] = {
      {{}, Analysis::whole, "引数無しall解析", "s", "all", "undefine.zlcprj", "undefine.csv"},
      {{"0", "m"}, Analysis::whole, "引数無しall解析", "s", "all", "undefine.zlcprj",
       "undefine.csv"},
      {{"1", "m", "x.zlcprj", "extra"}, Analysis::whole, "引数無しall解析", "s", "all",
       "undefine.zlcprj", "undefine.csv"},
      {{"0", "s", "C:\\work\\engine.zlcprj"}, Analysis::whole, "all解析", "s", "all",
       "engine.zlcprj", "engine.csv"},
      {{"1", "m", "C:\\work\\engine.zlcprj"}, Analysis::multiple, "multiple解析", "m", "multi",
       "engine.zlcprj", "engine.csv"},
      {{"2", "s", "engine.zlcprj"}, Analysis::none, "", "s", "all", "engine.zlcprj", "engine.csv"},
      {{"00", "s", "engine.zlcprj"}, Analysis::none, "", "s", "all", "engine.zlcprj",
       "engine.csv"},
      {{" 0", "s", "engine.zlcprj"}, Analysis::none, "", "s", "all", "engine.zlcprj",
       "engine.csv"},
      {{"0", "other", "engine.zlcprj"}, Analysis::whole, "all解析", "other", "all",
       "engine.zlcprj", "engine.csv"},
      {{"0", "s", "proj/sub/engine.zlcprj"}, Analysis::whole, "all解析", "s", "all",
       "proj/sub/engine.zlcprj", "proj/sub/engine.csv"},
      {{"0", "s", "C:\\work\\"}, Analysis::whole, "all解析", "s", "all", "", ""},
      {{"0", "s", "zlcprjdemo.zlcprj"}, Analysis::whole, "all解析", "s", "all",
       "zlcprjdemo.zlcprj", "csvdemo.csv"},
      // Without "zlcprj" the export must not be asked for under the project file's own name.
      {{"0", "s", "C:\\w\\ENGINE.ZLCPRJ"}, Analysis::whole, "all解析", "s", "all",
       "ENGINE.ZLCPRJ", "ENGINE.ZLCPRJ.csv"},
      {{"0", "s", "C:\\w\\エンジン.zlcprj"}, Analysis::whole, "all解析", "s", "all",
       "エンジン.zlcprj", "エンジン.csv"},
  };
  for (const Case& c : cases) {
    const RunPlan plan = plan_run(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(plan.analysis, c.analysis);
    EXPECT_EQ(plan.announcement, c.announcement);
    EXPECT_EQ(plan.settings.summary_type, c.summary_type);
    EXPECT_EQ(plan.settings.analyze_type, c.analyze_type);
    EXPECT_EQ(plan.settings.project_file_name, c.project_file_name);
    EXPECT_EQ(plan.settings.export_csv_name, c.export_csv_name);
  }
}

TEST(CommandLine, HelpAndVersionOnlyAsTheSoleArgument) {
  EXPECT_EQ(info_request({"--help"}), InfoRequest::help);
  EXPECT_EQ(info_request({"--version"}), InfoRequest::version);
  EXPECT_EQ(info_request({"--help", "x"}), InfoRequest::none);
  EXPECT_EQ(info_request({"-h"}), InfoRequest::none);
  EXPECT_EQ(info_request({}), InfoRequest::none);
}

TEST(CommandLine, ReplaceAllScansOnceLeftToRight) {
  EXPECT_EQ(replace_all("a.zlcprj.zlcprj", "zlcprj", "csv"), "a.csv.csv");
  EXPECT_EQ(replace_all("zlczlcprjprj", "zlcprj", ""), "zlcprj");
  EXPECT_EQ(replace_all("abc", "zlcprj", "csv"), "abc");
  EXPECT_EQ(replace_all("", "zlcprj", "csv"), "");
}

}  // namespace
