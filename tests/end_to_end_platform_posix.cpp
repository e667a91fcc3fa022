#include "end_to_end_platform.h"

const char PATH_SEPARATOR = ':';
const char* const TOOL_FILE_NAME = "ZelcovCmd";

std::vector<std::string> system_folders() { return {"/usr/bin", "/bin"}; }

void set_run_clock(const std::string& utc_time, std::vector<std::string>* launcher,
                   std::vector<std::string>* environment) {
  // Stopped at that time (-f, without "@"), not started there: a report names the second it
  // was made, and two runs that are to give the same bytes must not see different seconds.
  launcher->insert(launcher->end(), {"/usr/bin/faketime", "-f", utc_time});
  // libfaketime reads the given time in the zone TZ names; covreport itself ignores TZ.
  environment->push_back("TZ=UTC");
  // libfaketime is preloaded ahead of the sanitizer runtime in sanitizer builds.
  environment->push_back("ASAN_OPTIONS=verify_asan_link_order=0");
}

std::string run_date(const std::string& set_date) { return set_date; }

std::string exit_status_text(unsigned code) { return std::to_string(code); }

ToolCrash export_crash() {
  return {{{"ZELCOV_STANDIN_SIGNAL", "11"}, {"ZELCOV_STANDIN_FAIL_ON", "export"}},
          "the coverage tool was killed by signal 11 (Segmentation fault)"};
}
