// Shell command lines of a test's own making, such as the PDF tools that check a report.
#pragma once

#include <string>

#include "support/process_result.h"

// Runs the command line with /bin/sh and collects its exit status and both outputs apart.
ProcessResult run_command(const std::string& command_line);
// The exit status a shell would show for a status that wait() gave.
int shown_exit_status(int wait_status);
