// The exit statuses of covreport, documented in the README.
#pragma once

enum class ExitStatus : int {
  ok = 0,           // the report was saved
  run_failed = 1,   // the export could not be read or summarised, or the report not written
  tool_failed = 2,  // the coverage tool could not be started, failed or was killed
  usage_error = 3,  // the options or arguments, or SOURCE_DATE_EPOCH, are malformed
  below_threshold = 4,  // the report was saved, and a coverage is below its --fail-under-c*
  not_verified = 5,  // --verify: the file is a covreport report, but not the one it records
};
