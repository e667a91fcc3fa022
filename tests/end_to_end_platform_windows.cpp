#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "end_to_end_platform.h"

const char PATH_SEPARATOR = ';';
const char* const TOOL_FILE_NAME = "ZelcovCmd.exe";

std::vector<std::string> system_folders() { return {"C:\\windows\\system32", "C:\\windows"}; }

// The tests run under Wine, whose programs read the build machine's clock; a program started
// from a Windows test gets its Windows environment but the Linux environment of the test, so
// libfaketime cannot be given a time for one run. SOURCE_DATE_EPOCH, which covreport takes in
// place of the clock, can: the run is dated by it.
void set_run_clock(const std::string& utc_time, std::vector<std::string>*,
                   std::vector<std::string>* environment) {
  int year = 0;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(utc_time.c_str(), "%d-%u-%u %u:%u:%u", &year, &month, &day, &hour, &minute,
                  &second) != 6) {
    throw std::invalid_argument("not a UTC time: " + utc_time);
  }
  using namespace std::chrono;
  const sys_seconds instant = sys_days{std::chrono::year{year} / month / day} + hours{hour} +
                              minutes{minute} + seconds{second};
  environment->push_back("SOURCE_DATE_EPOCH=" +
                         std::to_string(instant.time_since_epoch().count()));
}

// The date of a run that set_run_clock() dated.
std::string run_date(const std::string& set_date) { return set_date; }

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
