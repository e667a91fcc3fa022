/*
 * Runs a program with posix_spawnp and blocks until that child ends. A failed start and a failed
 * wait are reported apart, and a child that ended yields its exit status or its signal.
 */
#include "os/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

std::string start_failure(int error) {
  if (error == ENOENT) return "not found on the PATH";
  if (error == EACCES) return "not executable";
  return std::strerror(error);
}

bool wait_for(pid_t pid, int* status) {
  // A signal handled in this process can interrupt the wait while the child still runs, so EINTR
  // waits again.
  while (waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool run_program(const std::string& program, const std::vector<std::string>& args,
                 ProgramEnd* end, ProgramFailure* failure, std::string* why) {
  std::vector<std::string> argv_text;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_text is complete, since adding strings could move them. The
  // null pointer after them ends the list for posix_spawnp.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (spawn_error != 0) {
    *failure = ProgramFailure::start;
    *why = start_failure(spawn_error);
    return false;
  }
  int status = 0;
  if (!wait_for(pid, &status)) {
    *failure = ProgramFailure::wait;
    *why = std::strerror(errno);
    return false;
  }
  *failure = ProgramFailure::none;
  if (WIFSIGNALED(status)) {
    *end = ProgramEnd{true, WTERMSIG(status), strsignal(WTERMSIG(status)), ""};
  } else {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    *end = ProgramEnd{false, code, "", std::to_string(code)};
  }
  return true;
}
