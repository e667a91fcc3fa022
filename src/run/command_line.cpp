/*
 * Turns the program's arguments into one CommandLine value: a run, a check of a report, help, the
 * version or a usage error. The first argument picks the route. Unless it begins with "--",
 * plan_run reads the plain form, which has no error result. Otherwise read_options walks the
 * options from left to right, gathers their values, and only after the last one lays them over the
 * plan that plan_run makes from the three arguments left. A fault returns at once as a usage
 * error, so no half-filled plan is passed on as a run.
 */
#include "run/command_line.h"

#include <algorithm>
#include <optional>

#include "base/located_error.h"
#include "run/coverage_gate.h"
#include "run/file_names.h"

namespace {

constexpr std::size_t ARGUMENT_COUNT = 3;
constexpr std::string_view WHOLE_ANALYSIS_MODE = "0";
constexpr std::string_view MULTIPLE_ANALYSIS_MODE = "1";
constexpr std::string_view MODULE_REPORT_KIND = "m";
constexpr std::string_view SOURCE_REPORT_KIND = "s";
// The same text has two roles: as a prefix it marks an option, as a whole argument it ends them.
// read_options tests the whole argument first, or "--" would be looked up as an option and refused
// as unknown.
constexpr std::string_view OPTION_START = "--";
constexpr std::string_view END_OF_OPTIONS = "--";

// The name must match in full, so "--exports" finds nothing. The pointer leads into OPTIONS, which
// lives as long as the program, and read_options uses it as the option's identity.
const OptionSpec* option_named(std::string_view name) {
  for (const OptionSpec& option : OPTIONS) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

CommandLine usage_error(std::string what) {
  CommandLine line;
  line.use = CommandLineUse::usage_error;
  line.error = std::move(what);
  return line;
}

// The options' values once read.
struct OptionValues {
  // Optional, because its presence decides whether the announcement is dropped. The other texts
  // use empty for "not given", which holds because take_option refuses empty values.
  std::optional<std::string> export_file;
  CoverageThreshold fail_under_c0;
  CoverageThreshold fail_under_c1;
  std::string json_file;
  bool attach_export = false;
  bool embed_font = false;
  std::string font_file;
  bool pdfa = false;
  std::string verify_report;
  bool help = false;
  bool version = false;
};

// Reads a threshold's value into *slot; false with *err when it is malformed.
bool take_threshold(const OptionSpec& option, const std::string& value, CoverageThreshold* slot,
                    std::string* err) {
  if (!parse_threshold(value, slot)) {
    *err = "option " + quoted_value(option.name) + " needs a percentage from 0 to 100 (" +
           std::string(option.value_name) + "), got " + quoted_value(value);
    return false;
  }
  return true;
}

// Stores one option's value; false with *err when it cannot be taken.
bool take_option(const OptionSpec& option, const std::string& value, OptionValues* values,
                 std::string* err) {
  // An option added to OPTIONS needs a branch here too: a name that matches none reaches the final
  // return, so it would be accepted and have no effect.
  if (option.name == "--export" || option.name == "--json" || option.name == "--font" ||
      option.name == "--verify") {
    if (value.empty()) {
      *err = "option " + quoted_value(option.name) + " needs a non-empty " +
             std::string(option.value_name);
      return false;
    }
    if (option.name == "--export") {
      values->export_file = value;
    } else if (option.name == "--json") {
      values->json_file = value;
    } else if (option.name == "--verify") {
      values->verify_report = value;
    } else {
      values->font_file = value;
    }
  } else if (option.name == "--embed-font") {
    values->embed_font = true;
  } else if (option.name == "--pdfa") {
    values->pdfa = true;
  } else if (option.name == "--attach-export") {
    values->attach_export = true;
  } else if (option.name == "--fail-under-c0") {
    return take_threshold(option, value, &values->fail_under_c0, err);
  } else if (option.name == "--fail-under-c1") {
    return take_threshold(option, value, &values->fail_under_c1, err);
  } else if (option.name == "--help") {
    values->help = true;
  } else if (option.name == "--version") {
    values->version = true;
  }
  return true;
}

// A check of a report: --export and --font may give its export and font, nothing else goes
// with it, and no argument follows.
CommandLine verify_line(const OptionValues& values, const std::vector<const OptionSpec*>& given,
                        std::size_t arguments) {
  // Goes by the options given, not by their values, so the message names the first misplaced one
  // in command-line order. --help and --version do not get this far, since read_options answers
  // them earlier.
  for (const OptionSpec* option : given) {
    if (option->name != "--verify" && option->name != "--export" && option->name != "--font") {
      return usage_error("option " + quoted_value(option->name) + " does not go with " +
                         quoted_value("--verify"));
    }
  }
  if (arguments != 0) {
    return usage_error("--verify takes no ANALYSIS, KIND or PROJECT: " + std::to_string(arguments) +
                       " argument" + (arguments == 1 ? "" : "s") + " given");
  }
  CommandLine line;
  line.use = CommandLineUse::verify;
  line.plan.settings.verify_report = values.verify_report;
  line.plan.settings.export_file = values.export_file.value_or("");
  line.plan.settings.font_file = values.font_file;
  return line;
}

CommandLine read_options(const std::vector<std::string>& args) {
  OptionValues values;
  // Every option is given once: one with a value so that a command line never says two
  // things at once, and a flag so that the rule has no exception to remember.
  std::vector<const OptionSpec*> given;
  // The first argument not yet used; when the loop ends, the three arguments start here. For
  // "--export k.csv 0 s p" it goes from 0 to 1 past the name and to 2 past the value, which leaves
  // three.
  std::size_t next = 0;
  std::string err;
  while (next < args.size()) {
    const std::string& arg = args[next];
    // The mark itself is consumed, so an ANALYSIS such as "--0" can follow it without being read
    // as an option.
    if (arg == END_OF_OPTIONS) {
      ++next;
      break;
    }
    if (!arg.starts_with(OPTION_START)) break;
    ++next;
    // Splits at the first '=', so a value may hold more of them: "--json=a=b" gives "a=b". Without
    // one, substr up to npos keeps the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = option_named(name);
    if (option == nullptr) return usage_error("unknown option " + quoted_value(name));
    if (std::find(given.begin(), given.end(), option) != given.end()) {
      return usage_error("option " + quoted_value(name) + " is given twice");
    }
    given.push_back(option);
    std::string value;
    if (option->value_name.empty()) {
      // Tests for the sign, not for a value, so "--help=" is refused as well.
      if (equals != std::string::npos) {
        return usage_error("option " + quoted_value(name) + " takes no value");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (next < args.size()) {
      // Taken whatever it looks like: in "--export -- 0 s p" the "--" is the file's name and does
      // not end the options.
      value = args[next++];
    } else {
      return usage_error("option " + quoted_value(name) + " needs a value, " +
                         std::string(option->value_name));
    }
    if (!take_option(*option, value, &values, &err)) return usage_error(err);
  }
  CommandLine line;
  // Decided after the loop, so a faulty option anywhere on the line is still an error, but before
  // the arguments are counted, so "--help x" prints the help. Help wins when both are given.
  if (values.help || values.version) {
    line.use = values.help ? CommandLineUse::help : CommandLineUse::version;
    return line;
  }
  const std::vector<std::string> arguments(args.begin() + static_cast<std::ptrdiff_t>(next),
                                           args.end());
  // Must come before the count below, because a check takes no arguments and would fail it.
  if (!values.verify_report.empty()) return verify_line(values, given, arguments.size());
  if (arguments.size() != ARGUMENT_COUNT) {
    return usage_error(
        "ANALYSIS, KIND and PROJECT must follow the options: " + std::to_string(arguments.size()) +
        " argument" + (arguments.size() == 1 ? "" : "s") + " given");
  }
  // Replaces the whole plan, so it has to run before the options' values are set; anything stored
  // earlier would be lost.
  line.plan = plan_run(arguments);
  line.plan.settings.fail_under_c0 = std::move(values.fail_under_c0);
  line.plan.settings.fail_under_c1 = std::move(values.fail_under_c1);
  line.plan.settings.json_file = std::move(values.json_file);
  line.plan.settings.attach_export = values.attach_export;
  line.plan.settings.font_file = std::move(values.font_file);
  line.plan.settings.pdfa = values.pdfa;
  // Reads the font from the settings, since values.font_file has been moved from by now; keep this
  // after that assignment.
  line.plan.settings.embed_font =
      values.embed_font || values.pdfa || !line.plan.settings.font_file.empty();
  if (values.export_file) {
    line.plan.settings.export_file = *values.export_file;
    // No analysis is run, so none is announced.
    line.plan.announcement = {};
  }
  return line;
}

}  // namespace

ReportKind report_kind_from_argument(std::string_view argument) {
  if (argument == MODULE_REPORT_KIND) return ReportKind::module;
  if (argument == SOURCE_REPORT_KIND) return ReportKind::source;
  return ReportKind::exclusions_only;
}

RunPlan plan_run(const std::vector<std::string>& args) {
  RunPlan plan;
  // The settings keep their defaults here, the project file name among them, and the export name
  // below is derived from that default.
  if (args.size() != ARGUMENT_COUNT) {
    plan.announcement = NO_ARGUMENTS_MESSAGE;
  } else {
    plan.settings.report_kind = report_kind_from_argument(args[1]);
    plan.settings.project_file_name = project_name_from_path(args[2]);
    // The mode is compared as it stands: "00" or " 0" is other text and runs no analysis.
    if (args[0] == WHOLE_ANALYSIS_MODE) {
      plan.announcement = WHOLE_ANALYSIS_MESSAGE;
    } else if (args[0] == MULTIPLE_ANALYSIS_MODE) {
      plan.announcement = MULTIPLE_ANALYSIS_MESSAGE;
      plan.settings.analysis = AnalysisKind::multiple;
    } else {
      plan.settings.analysis = AnalysisKind::none;
    }
  }
  // Stands after both branches because it needs the final project file name: "engine.zlcprj" gives
  // "engine.csv".
  plan.settings.export_csv_name = export_name_for(plan.settings.project_file_name);
  return plan;
}

CommandLine read_command_line(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "--version")) {
    CommandLine line;
    line.use = args[0] == "--help" ? CommandLineUse::help : CommandLineUse::version;
    return line;
  }
  // Only the first argument is looked at: "0 --export x" takes the plain route, with "--export" as
  // its KIND.
  if (!args.empty() && args[0].starts_with(OPTION_START)) return read_options(args);
  CommandLine line;
  line.plan = plan_run(args);
  return line;
}

std::string usage_text() {
  std::string text =
      "usage: covreport [OPTION]... ANALYSIS KIND PROJECT\n"
      "       covreport --verify REPORT [--export FILE] [--font FILE]\n"
      "\n"
      "Has ZelcovCmd analyse and export the coverage of the current project, and writes the PDF\n"
      "coverage report into the working folder.\n"
      "\n"
      "  ANALYSIS  0: whole analysis, 1: multiple analysis, anything else: no analysis\n"
      "  KIND      m: a row per module, s: a row per source file, anything else: exclusions only\n"
      "  PROJECT   path of the project file (folders separated by backslashes); its last piece\n"
      "            names the export and the report\n"
      "\n"
      "Options, before the three arguments (\"--\" ends them):\n";
  constexpr std::size_t HELP_WIDTH = 90;
  constexpr std::string_view HELP_INDENT = "      ";
  for (const OptionSpec& option : OPTIONS) {
    text += "  ";
    text += option.name;
    if (!option.value_name.empty()) {
      text += ' ';
      text += option.value_name;
    }
    // The help in lines of at most HELP_WIDTH columns, broken at blanks.
    std::string_view rest = option.help;
    while (!rest.empty()) {
      std::size_t cut = rest.size();
      if (HELP_INDENT.size() + cut > HELP_WIDTH) {
        // The indent counts towards the width, so 90 - 6 = 84 columns are left. A blank found at
        // index 84 still fits, as the piece before it has exactly 84 characters.
        cut = rest.rfind(' ', HELP_WIDTH - HELP_INDENT.size());
        // With no blank in reach, the whole rest goes on one line beyond the width, so no word is
        // split.
        if (cut == std::string_view::npos) cut = rest.size();
      }
      text += '\n';
      text += HELP_INDENT;
      text += rest.substr(0, cut);
      rest.remove_prefix(cut);
      // Drops the blank the line was broken at, which would otherwise push the next line one
      // column past the indent.
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    text += '\n';
  }
  text +=
      "\n"
      "Without options, any number of arguments other than three is ignored: a whole analysis\n"
      "and a source report of undefine.zlcprj. SOURCE_DATE_EPOCH, where set, is the time the\n"
      "report is dated (seconds since 1970-01-01 00:00:00 UTC).\n";
  return text;
}
