/*
 * Runs the export generator through python3 and judges it by its exit status; *err receives both
 * output streams even when it succeeds.
 */
#include "end_to_end_support.h"
#include "support/commands.h"

bool generate_export(int rows, const std::string& path, std::string* err,
                     int functions_per_source) {
  const ProcessResult run = run_command(
      "python3 '" + std::string(GENERATE_EXPORT_SCRIPT) + "' --rows " + std::to_string(rows) +
      " --functions-per-source " + std::to_string(functions_per_source) + " --output '" + path +
      "'");
  *err = run.out + run.err;
  return run.status == 0;
}
