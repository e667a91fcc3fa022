// The command line: `covreport [OPTION]... ANALYSIS KIND PROJECT`.
//
// Without options it is the three arguments (analysis mode, report kind, project path), or
// anything else, which counts as none; `--help` or `--version` alone print and start nothing.
// A command line whose first argument begins with "--" has options: they stand before the three
// arguments, "--" ends them, and then exactly three arguments must follow; an unknown option, a
// missing or malformed value or another number of arguments is a usage error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_settings.h"

// What the command line asks of the run.
struct RunPlan {
  RunSettings settings;
  std::string_view announcement;  // progress line before the analysis; empty when none
};

inline constexpr std::string_view NO_ARGUMENTS_MESSAGE = "引数無しall解析";
inline constexpr std::string_view WHOLE_ANALYSIS_MESSAGE = "all解析";
inline constexpr std::string_view MULTIPLE_ANALYSIS_MESSAGE = "multiple解析";
inline constexpr std::string_view EXPORT_MESSAGE = "エクスポート";

// One option: its name, the name of its value (empty for none) and its line of help. The
// parser and the usage text both read OPTIONS.
struct OptionSpec {
  std::string_view name;
  std::string_view value_name;
  std::string_view help;
};

inline constexpr OptionSpec OPTIONS[] = {
    {"--export", "FILE",
     "make the report from FILE, an export already on disk, without starting the coverage tool;"
     " ANALYSIS then states the analysis the export came from"},
    {"--fail-under-c0", "PCT",
     "once the report is written, end with status 4 if the whole project's statement coverage"
     " (C0) is below PCT percent (a decimal from 0 to 100), or it has none"},
    {"--fail-under-c1", "PCT",
     "the same for the branch coverage (C1)"},
    {"--json", "FILE",
     "once the report is written, write its figures and what it was made from to FILE as JSON"
     " (UTF-8), the same way: a run that fails leaves the earlier report and FILE as they were;"
     " \"-\" is standard output"},
    {"--attach-export", "",
     "carry the export's exact bytes inside the report, as an embedded file that is its"
     " source"},
    {"--embed-font", "",
     "draw the text with embedded subsets of the bundled fonts (Noto Sans CJK JP, then Noto Sans"
     " and Noto Sans Thai for what it lacks) rather than naming a font for the reader to supply,"
     " so that every reader shows the same pages"},
    {"--font", "FILE",
     "embed FILE, a TrueType or OpenType font (FILE#N: face N, from 0, of a collection such as"
     " a .ttc), as the first font to draw from, the bundled ones following it; implies"
     " --embed-font"},
    {"--pdfa", "",
     "write the report as PDF/A-3b, the archival form of PDF; implies --embed-font"},
    {"--verify", "REPORT",
     "check that REPORT is exactly the report this covreport makes from the export it carries"
     " (or the one --export gives) and from what it records of its making, and say so: status 0"
     " verified, 5 not verified, 1 cannot verify; alone, or with --export and --font; starts"
     " nothing and writes nothing"},
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the version and exit"},
};

// What the command line asks for.
enum class CommandLineUse { run, verify, help, version, usage_error };

struct CommandLine {
  CommandLineUse use = CommandLineUse::run;
  RunPlan plan;       // for `run`, and `verify` (its settings)
  std::string error;  // for `usage_error`: what is wrong, naming the argument
};

// Reads the arguments (program name excluded).
CommandLine read_command_line(const std::vector<std::string>& args);

// The usage text, the options listed from OPTIONS.
std::string usage_text();

// The settings and progress line that the three arguments give, or the defaults for any other
// number of arguments.
RunPlan plan_run(const std::vector<std::string>& args);

// The report kind the second argument names: "m" a row per module, "s" a row per source file,
// any other text (compared exactly) no summary.
ReportKind report_kind_from_argument(std::string_view argument);
