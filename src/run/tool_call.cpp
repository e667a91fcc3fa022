#include "run/tool_call.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "base/located_error.h"

extern char** environ;

namespace {

std::string invocation_text(const std::vector<std::string>& args) {
  std::string text(COVERAGE_TOOL);
  for (const std::string& arg : args) text += " " + (arg.empty() ? quoted_value(arg) : arg);
  return text;
}

std::string start_failure(int error) {
  if (error == ENOENT) return "not found on the PATH";
  if (error == EACCES) return "not executable";
  return std::strerror(error);
}

bool wait_for(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool run_coverage_tool(const std::vector<std::string>& args, std::string* err) {
  std::vector<std::string> argv_text;
  argv_text.emplace_back(COVERAGE_TOOL);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawn_error != 0) {
    *err = invocation_text(args) + ": cannot start the coverage tool: " + start_failure(spawn_error);
    return false;
  }
  int status = 0;
  if (!wait_for(pid, &status)) {
    *err = invocation_text(args) + ": cannot wait for the coverage tool: " + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // A failed tool may leave an older export behind; reading it would make a stale report
  // look fresh, so the run stops here.
  if (WIFSIGNALED(status)) {
    *err = invocation_text(args) + ": the coverage tool was killed by signal " +
           std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else {
    *err = invocation_text(args) + ": the coverage tool failed with exit status " +
           std::to_string(WEXITSTATUS(status));
  }
  return false;
}
