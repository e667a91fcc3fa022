#include "end_to_end_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/files.h"
#include "support/temp_folder.h"

extern char** environ;

std::string sample_export_path() { return SAMPLE_EXPORT; }
std::string standin_folder() { return STANDIN_FOLDER; }

bool generate_export(int rows, const std::string& path, std::string* err) {
  const ProcessResult run = run_command("python3 '" + std::string(GENERATE_EXPORT_SCRIPT) +
                                        "' --rows " + std::to_string(rows) + " --output '" +
                                        path + "'");
  *err = run.out + run.err;
  return run.status == 0;
}

ProcessResult run_covreport(const CovreportRun& run) {
  std::vector<std::string> argv_text = run.launcher;
  if (!run.utc_time.empty()) {
    argv_text.insert(argv_text.end(), {"/usr/bin/faketime", run.utc_time});
  }
  argv_text.push_back(COVREPORT_BINARY);
  argv_text.insert(argv_text.end(), run.args.begin(), run.args.end());

  std::vector<std::string> env_text;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("PATH=", 0) == 0 || text.rfind("ZELCOV_", 0) == 0) continue;
    env_text.push_back(text);
  }
  env_text.push_back("PATH=" + (run.path.empty() ? standin_folder() + ":/usr/bin:/bin" : run.path));
  // libfaketime reads the given time in the zone TZ names; covreport itself ignores TZ.
  env_text.push_back("TZ=UTC");
  // libfaketime is preloaded ahead of the sanitizer runtime in sanitizer builds.
  env_text.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  for (const auto& [name, value] : run.environment) env_text.push_back(name + "=" + value);

  std::vector<char*> argv;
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
