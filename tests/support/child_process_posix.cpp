/*
 * Starts the program with posix_spawn, its two outputs sent to files in a temporary folder, then
 * waits for it and reads the files back. Since files take the output instead of pipes, the child
 * cannot block on a full pipe while the parent only waits.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "support/child_process.h"
#include "support/commands.h"
#include "support/files.h"
#include "support/temp_folder.h"

extern char** environ;

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

ProcessResult run_child(const ChildRun& run) {
  std::vector<std::string> argv_text = run.argv;
  std::vector<std::string> env_text = run.environment;
  std::vector<char*> argv;
  // The pointers lead into argv_text and env_text, so those copies must stay unchanged until the
  // spawn; each pointer array ends with a null, as posix_spawn expects.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const TempFolder capture;
  const std::string out_path = capture.path + "/out";
  const std::string err_path = capture.path + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, run.working_folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  ProcessResult result;
  pid_t pid = 0;
  // argv[0] is taken as a path, without a PATH search. When the spawn fails, the status keeps its
  // initial value.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = shown_exit_status(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  return result;
}
