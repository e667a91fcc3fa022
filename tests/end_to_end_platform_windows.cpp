#include <chrono>
#include <cstdio>

#include "end_to_end_platform.h"

const char PATH_SEPARATOR = ';';
const char* const TOOL_FILE_NAME = "ZelcovCmd.exe";

std::vector<std::string> system_folders() { return {"C:\\windows\\system32", "C:\\windows"}; }

// The tests run under Wine, whose programs read the build machine's clock; a program started
// from a Windows test gets its Windows environment but the Linux environment of the test, so
// libfaketime cannot be given a time for one run. The runs keep the real clock.
void set_run_clock(const std::string&, std::vector<std::string>*, std::vector<std::string>*) {}

// Today's date in Japan (UTC+9, no daylight saving), as covreport stamps it.
std::string run_date(const std::string&) {
  const auto now = std::chrono::system_clock::now() + std::chrono::hours(9);
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(now)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// Windows has no signals; exit codes read best in hexadecimal, crash codes most of all.
std::string exit_status_text(unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", code);
  return text;
}

ToolCrash export_crash() {
  return {{{"ZELCOV_STANDIN_EXIT", "0xC0000005"}, {"ZELCOV_STANDIN_FAIL_ON", "export"}},
          "the coverage tool failed with exit status 0xC0000005"};
}
