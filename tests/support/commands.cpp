#include "support/commands.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/files.h"
#include "support/temp_folder.h"

int shown_exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

ProcessResult run_command(const std::string& command_line) {
  const TempFolder capture;
  // In a subshell, so that the redirections take the output of the whole line, pipes and all;
  // the line break ends a trailing comment.
  const std::string full =
      "(" + command_line + "\n) >'" + capture.path + "/out' 2>'" + capture.path + "/err'";
  ProcessResult result;
  result.status = shown_exit_status(std::system(full.c_str()));
  result.out = read_file(capture.path + "/out");
  result.err = read_file(capture.path + "/err");
  return result;
}
