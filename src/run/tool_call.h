// Starting the coverage tool and waiting for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view COVERAGE_TOOL = "ZelcovCmd";

// Starts the coverage tool with `args`, found through PATH with no shell in between, inheriting
// the console, environment and working folder, and waits for it. True when it exits with
// status 0; otherwise false with a message naming the invocation and what went wrong (not
// found, not executable, exit status, signal). With `output_to_error` the tool's standard output
// goes to standard error, where covreport's own carries the JSON summary.
bool run_coverage_tool(const std::vector<std::string>& args, bool output_to_error,
                       std::string* err);
