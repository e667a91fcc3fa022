// What an end-to-end run looks like on the system the tests are built for: where programs are
// looked for, how the run's clock is set, and the words covreport uses for a tool's end.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Separates the folders of PATH.
extern const char PATH_SEPARATOR;
// The coverage tool's file name, as covreport looks for it on PATH.
extern const char* const TOOL_FILE_NAME;
// The folders of PATH a run has besides the stand-in's: the system's own programs.
std::vector<std::string> system_folders();

// Makes the run's clock show `utc_time` ("2026-12-15 20:00:00") where the system lets a test
// set it: a command put before covreport or entries added to its environment.
void set_run_clock(const std::string& utc_time, std::vector<std::string>* launcher,
                   std::vector<std::string>* environment);
// The date ("YYYYMMDD") in the name of a report made by a run whose clock set_run_clock set to a
// time of the JST date `set_date`: that date, or where the clock cannot be set, today's.
std::string run_date(const std::string& set_date);

// The exit status `code` as covreport's message shows it.
std::string exit_status_text(unsigned code);

// A coverage tool that crashes: the stand-in's environment for it, and the end of covreport's
// message about it.
struct ToolCrash {
  std::vector<std::pair<std::string, std::string>> environment;
  std::string message_end;
};
ToolCrash export_crash();
