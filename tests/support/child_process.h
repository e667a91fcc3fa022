// Starts a program of a test's making and waits for it: in a working folder, with exactly the
// environment given, its standard output and error caught apart.
#pragma once

#include <string>
#include <vector>

#include "support/process_result.h"

struct ChildRun {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string working_folder;
  std::vector<std::string> environment;  // the whole environment, "NAME=value" each
};

// Runs the program to its end; status -1 when it cannot be started.
ProcessResult run_child(const ChildRun& run);
// This process's environment, "NAME=value" each.
std::vector<std::string> current_environment();
