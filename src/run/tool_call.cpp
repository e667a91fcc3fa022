/*
 * Runs the coverage tool through run_program and turns each way it can fail into one message that
 * starts with the command as it was called.
 */
#include "run/tool_call.h"

#include "base/located_error.h"
#include "os/process.h"

namespace {

std::string invocation_text(const std::vector<std::string>& args) {
  std::string text(COVERAGE_TOOL);
  // An empty argument is shown quoted, as it would otherwise vanish from the message.
  for (const std::string& arg : args) text += " " + (arg.empty() ? quoted_value(arg) : arg);
  return text;
}

}  // namespace

bool run_coverage_tool(const std::vector<std::string>& args, bool output_to_error,
                       std::string* err) {
  ProgramEnd end;
  ProgramFailure failure = ProgramFailure::none;
  std::string why;
  // False means the tool could not be started or waited for; a tool that ran and failed is handled
  // below.
  if (!run_program(std::string(COVERAGE_TOOL), args, output_to_error, &end, &failure, &why)) {
    *err = invocation_text(args) +
           (failure == ProgramFailure::start ? ": cannot start the coverage tool: "
                                             : ": cannot wait for the coverage tool: ") +
           why;
    return false;
  }
  // `code` holds the signal's number after a kill, so `killed` is looked at first.
  if (!end.killed && end.code == 0) return true;
  // A failed tool may leave an older export behind; reading it would make a stale report
  // look fresh, so the run stops here.
  if (end.killed) {
    *err = invocation_text(args) + ": the coverage tool was killed by signal " +
           std::to_string(end.code) + " (" + end.signal_name + ")";
  } else {
    *err = invocation_text(args) + ": the coverage tool failed with exit status " +
           end.code_text;
  }
  return false;
}
