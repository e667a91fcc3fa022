/*
 * Checks how arguments become a plan or a usage error, mostly with tables whose rows pair a
 * command line with the expected result. plan_run and report_kind_from_argument are called
 * directly for the plain form, and read_command_line for everything with options. Each table loop
 * puts the arguments into a SCOPED_TRACE, so a failure shows the row it came from. Usage errors
 * are compared word for word, so a changed message in the parser needs the same change here.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, PlansTheRunFromTheArguments) {
  struct Case {
    std::vector<std::string> args;
    AnalysisKind analysis;
    // The rows spell these texts out, so a change to a message constant fails here; the options
    // table further down uses the constants themselves.
    std::string_view announcement;
    ReportKind report_kind;
    std::string project_file_name;
    std::string export_csv_name;
  };
  // Rows with none, two or four arguments expect the same defaults, even where "1" or "m" would be
  // valid. Only backslashes separate folders, so "proj/sub/engine.zlcprj" stays whole, and a path
  // that ends in a backslash leaves both names empty. "zlcprjdemo.zlcprj" becomes "csvdemo.csv":
  // the text is replaced at the front of the name too, not just in the extension.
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
  // Near misses: other case, a letter too many, a blank before or after. They show that the
  // argument is neither trimmed nor case-folded before it is compared.
  for (std::string_view other : {"", "M", "S", "ms", "x", " m", "s "}) {
    EXPECT_EQ(report_kind_from_argument(other), ReportKind::exclusions_only) << other;
  }
}

// Without options the old rules hold, --help and --version alone included; a first argument
// beginning with "--" starts the options, which then need exactly three arguments after them.
TEST(CommandLine, OptionsStandBeforeTheThreeArguments) {
  struct Case {
    std::vector<std::string> args;
    CommandLineUse use;
    std::string detail;  // the export file for a run, the message for a usage error
    // Left out where no progress line is expected: in runs from an export on disk, which clear it,
    // and in rows that are not runs, where it is not compared.
    std::string_view announcement = {};
  };
  // "-h" has a single dash, so it takes the plain route and, as one lone argument, gives the
  // defaults. "--export" takes the next word even if that is "--". The pair "--0" and "--x" shows
  // what the end mark does: after it "--0" is an ANALYSIS, while without it "--x" is an unknown
  // option.
  const Case cases[] = {
      {{"--help"}, CommandLineUse::help, ""},
      {{"--version"}, CommandLineUse::version, ""},
      {{"--help", "x"}, CommandLineUse::help, ""},
      {{"--export", "a.csv", "--version"}, CommandLineUse::version, ""},
      {{"-h"}, CommandLineUse::run, "", NO_ARGUMENTS_MESSAGE},
      {{}, CommandLineUse::run, "", NO_ARGUMENTS_MESSAGE},
      {{"0", "--export", "x"}, CommandLineUse::run, "", WHOLE_ANALYSIS_MESSAGE},
      {{"--export", "kept/engine.csv", "0", "s", "engine.zlcprj"}, CommandLineUse::run,
       "kept/engine.csv"},
      {{"--export=C:\\kept\\engine.csv", "1", "m", "engine.zlcprj"}, CommandLineUse::run,
       "C:\\kept\\engine.csv"},
      {{"--", "0", "s", "engine.zlcprj"}, CommandLineUse::run, "", WHOLE_ANALYSIS_MESSAGE},
      {{"--export", "--", "0", "s", "p"}, CommandLineUse::run, "--"},
      {{"--export", "e.csv", "--", "--0", "s", "p"}, CommandLineUse::run, "e.csv"},
      {{"--exports", "e.csv", "0", "s", "p"}, CommandLineUse::usage_error,
       "unknown option \"--exports\""},
      {{"--export"}, CommandLineUse::usage_error,
       "option \"--export\" needs a value, FILE"},
      {{"--export="}, CommandLineUse::usage_error,
       "option \"--export\" needs a non-empty FILE"},
      {{"--export", "a", "--export", "b", "0", "s", "p"}, CommandLineUse::usage_error,
       "option \"--export\" is given twice"},
      {{"--help=yes"}, CommandLineUse::usage_error, "option \"--help\" takes no value"},
      {{"--export", "e.csv", "0", "s"}, CommandLineUse::usage_error,
       "ANALYSIS, KIND and PROJECT must follow the options: 2 arguments given"},
      {{"--export", "e.csv", "0", "s", "p", "x"}, CommandLineUse::usage_error,
       "ANALYSIS, KIND and PROJECT must follow the options: 4 arguments given"},
      {{"--"}, CommandLineUse::usage_error,
       "ANALYSIS, KIND and PROJECT must follow the options: 0 arguments given"},
      {{"--export", "e.csv", "--x", "s", "p"}, CommandLineUse::usage_error,
       "unknown option \"--x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = read_command_line(c.args);
    EXPECT_EQ(line.use, c.use);
    if (c.use == CommandLineUse::usage_error) {
      EXPECT_EQ(line.error, c.detail);
    }
    // Help, version and usage errors return before plan_run is called, so their plan holds nothing
    // to compare.
    if (c.use != CommandLineUse::run) continue;
    EXPECT_EQ(line.plan.settings.export_file, c.detail);
    EXPECT_EQ(line.plan.announcement, c.announcement);
  }
  // With an export on disk the three arguments name the report as usual.
  const RunSettings settings =
      read_command_line({"--export", "k.csv", "1", "m", "C:\\w\\engine.zlcprj"}).plan.settings;
  // --export clears the announcement but not the kind of analysis, so "1" must still arrive as
  // multiple.
  EXPECT_EQ(settings.analysis, AnalysisKind::multiple);
  EXPECT_EQ(settings.report_kind, ReportKind::module);
  EXPECT_EQ(settings.project_file_name, "engine.zlcprj");
  EXPECT_TRUE(settings.json_file.empty());
  EXPECT_FALSE(settings.attach_export);
}

// --json takes a file, --attach-export nothing; both may stand with the others in any order.
TEST(CommandLine, SummaryAndAttachmentOptions) {
  // Mixes the three ways to write an option: a flag, a value in the next argument and a value
  // after '='. The flag stands first to show that it does not swallow the "--json" behind it.
  const RunSettings both =
      read_command_line({"--attach-export", "--json", "ci\\c.json", "--export=k.csv", "0", "s", "p"})
          .plan.settings;
  EXPECT_EQ(both.json_file, "ci\\c.json");
  EXPECT_TRUE(both.attach_export);
  EXPECT_EQ(both.export_file, "k.csv");
  // In the first row --json takes "0" as its file, so the fault appears as two arguments left
  // rather than as a missing value. Repeats are found across both spellings, "--json a" and
  // "--json=b". A repeated --help or --version is an error too, because those are acted on only
  // once every option has been read.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } errors[] = {
      {{"--json", "0", "s", "p"}, "ANALYSIS, KIND and PROJECT must follow the options: 2 arguments given"},
      {{"--json=", "0", "s", "p"}, "option \"--json\" needs a non-empty FILE"},
      {{"--json", "a", "--json=b", "0", "s", "p"}, "option \"--json\" is given twice"},
      {{"--attach-export=yes", "0", "s", "p"}, "option \"--attach-export\" takes no value"},
      {{"--attach-export", "--json", "j", "--attach-export", "0", "s", "p"},
       "option \"--attach-export\" is given twice"},
      {{"--help", "--help"}, "option \"--help\" is given twice"},
      {{"--version", "--export", "e.csv", "--version"}, "option \"--version\" is given twice"},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = read_command_line(c.args);
    EXPECT_EQ(line.use, CommandLineUse::usage_error);
    EXPECT_EQ(line.error, c.error);
  }
}

// --font and --pdfa each imply --embed-font; none is set unless asked for.
TEST(CommandLine, FontOptions) {
  // The first row is the baseline with nothing embedded; in the others one or more of the three
  // options turns embed_font on. The "#1" must come through as part of font_file, since the parser
  // does not split it off. --pdfa alone sets no font file.
  const struct {
    std::vector<std::string> args;
    bool embed_font;
    std::string font_file;
    bool pdfa;
  } cases[] = {
      {{"--export", "k.csv", "0", "s", "p"}, false, "", false},
      {{"--embed-font", "0", "s", "p"}, true, "", false},
      {{"--font", "C:\\Windows\\Fonts\\msgothic.ttc#1", "0", "s", "p"}, true,
       "C:\\Windows\\Fonts\\msgothic.ttc#1", false},
      {{"--pdfa", "--attach-export", "0", "s", "p"}, true, "", true},
      {{"--pdfa", "--font=f.otf", "--embed-font", "0", "s", "p"}, true, "f.otf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = read_command_line(c.args);
    // Stops the test at a row that was refused and prints the parser's message, because the
    // settings compared below would only be defaults.
    ASSERT_EQ(line.use, CommandLineUse::run) << line.error;
    EXPECT_EQ(line.plan.settings.embed_font, c.embed_font);
    EXPECT_EQ(line.plan.settings.font_file, c.font_file);
    EXPECT_EQ(line.plan.settings.pdfa, c.pdfa);
  }
  // The error text is empty for an accepted line, so comparing it also shows that the line was
  // refused.
  EXPECT_EQ(read_command_line({"--font=", "0", "s", "p"}).error,
            "option \"--font\" needs a non-empty FILE");
  EXPECT_EQ(read_command_line({"--pdfa=b", "0", "s", "p"}).error,
            "option \"--pdfa\" takes no value");
}

// The usage lists every option the parser reads.
TEST(CommandLine, UsageListsEveryOption) {
  const std::string usage = usage_text();
  // Runs over OPTIONS itself, so a new option is covered without a change here. The two blanks in
  // the search text are the ones usage_text puts before each name.
  for (const OptionSpec& option : OPTIONS) {
    EXPECT_NE(usage.find("  " + std::string(option.name)), std::string::npos) << option.name;
  }
}

}  // namespace
