// Two runs in one folder: the coverage tool rewrites the export in place, in pieces, so the
// second run waits for the first to be done with the export rather than read it half written
// or mixed with its own tool's export. The first run's tool writes half its export and stops
// there until the test lets it go on, so that the second is started while the export is half
// written, every time. POSIX only (fork, signals).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "end_to_end_support.h"
#include "os/sha256.h"
#include "run/export_turn.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";
constexpr int FIRST_EXPORT_ROWS = 3000;
constexpr int SAMPLE_EXPORT_ROWS = 94;

struct Started {
  pid_t pid = -1;
  std::string err_path;  // its standard error
  std::string log_path;  // the stand-in's invocations
  bool ended = false;
  int status = 0;  // the wait status once ended
};

// Starts covreport with `args` in `folder`, its stand-in exporting `export_source` in two
// pieces, the second once `gate` exists; its standard error and the stand-in's log go to files
// named after `name` in `aside`.
Started start_covreport(const std::string& folder, const std::vector<std::string>& args,
                        const std::string& export_source, const std::string& gate,
                        const std::string& aside, const std::string& name) {
  Started run;
  run.err_path = aside + "/" + name + ".err";
  run.log_path = aside + "/" + name + ".log";
  write_file(run.err_path, "");
  write_file(run.log_path, "");
  run.pid = fork();
  if (run.pid != 0) return run;
  const int err = open(run.err_path.c_str(), O_WRONLY | O_TRUNC);
  const int out = open("/dev/null", O_WRONLY);
  if (err < 0 || out < 0 || dup2(err, 2) < 0 || dup2(out, 1) < 0 || chdir(folder.c_str()) != 0) {
    _exit(127);
  }
  setenv("PATH", (standin_folder() + ":/usr/bin:/bin").c_str(), 1);
  setenv("ZELCOV_STANDIN_EXPORT", export_source.c_str(), 1);
  setenv("ZELCOV_STANDIN_SECOND_PIECE_AFTER", gate.c_str(), 1);
  setenv("ZELCOV_STANDIN_LOG", run.log_path.c_str(), 1);
  setenv("SOURCE_DATE_EPOCH", "1797336000", 1);
  std::vector<std::string> argv_text{COVREPORT_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(COVREPORT_BINARY, argv.data());
  _exit(127);
}

// Whether the run has ended, its wait status kept.
bool ended(Started* run) {
  if (!run->ended && waitpid(run->pid, &run->status, WNOHANG) == run->pid) run->ended = true;
  return run->ended;
}

void wait_for_end(Started* run) {
  if (!run->ended && waitpid(run->pid, &run->status, 0) == run->pid) run->ended = true;
}

// Polls until `done` holds or either run ends; no time limit (the test's own stops a hang).
template <typename Done>
void poll_until(Done done, Started* first, Started* second) {
  while (!done() && !ended(first) && (second == nullptr || !ended(second))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Polls until the second run writes to standard error (that it waits) or starts its tool.
void until_waiting_or_started(Started* first, Started* second) {
  poll_until([&] { return !read_file(second->err_path).empty() ||
                          !read_file(second->log_path).empty(); },
             first, second);
}

std::string json_fact(const std::string& name, const std::string& value) {
  return "\"" + name + "\": " + value;
}

// Checks that the summary was made from the whole of `export_bytes`.
void expect_made_from(const std::string& json_path, const std::string& export_bytes, int rows) {
  const std::string json = read_file(json_path);
  EXPECT_NE(json.find(json_fact("sha256", "\"" + sha256_text(export_bytes) + "\"")),
            std::string::npos)
      << json_path << ": " << json.substr(0, 600);
  EXPECT_NE(json.find(json_fact("data_rows", std::to_string(rows))), std::string::npos)
      << json_path << ": " << json.substr(0, 600);
}

struct Exports {
  TempFolder aside;
  std::string first;   // 3,000 rows, written by the first run's tool
  std::string sample;  // the sample, written by the second run's tool where it has one
  std::string gate;    // lets the tools write their second pieces once it exists
};

void make_exports(Exports* exports) {
  exports->first = exports->aside.path + "/first.csv";
  std::string err;
  ASSERT_TRUE(generate_export(FIRST_EXPORT_ROWS, exports->first, &err)) << err;
  exports->sample = sample_export_path();
  exports->gate = exports->aside.path + "/gate";
}

// Starts the first run in `folder` and waits until its tool has written half its export.
Started start_first(const Exports& exports, const std::string& folder) {
  Started first = start_covreport(folder, {"--json", "first.json", "0", "s", "engine.zlcprj"},
                                  exports.first, exports.gate, exports.aside.path, "first");
  const std::string export_path = folder + "/engine.csv";
  const std::size_t half = read_file(exports.first).size() / 2;
  poll_until([&] { return read_file(export_path).size() == half; }, &first, nullptr);
  return first;
}

TEST(ExportTurns, TheSecondRunInAFolderWaitsUntilTheFirstIsDoneWithItsExport) {
  Exports exports;
  make_exports(&exports);
  const std::string first_bytes = read_file(exports.first);
  const std::string sample_bytes = read_file(exports.sample);
  const struct {
    const char* what;
    const char* first_folder;  // where the first run works, under the test's folder
    std::vector<std::string> second_args;
    const char* waiting_folder;
    bool second_runs_tool;  // else it reads the first run's export
  } cases[] = {
      {"two runs of the tool",
       "",
       {"--json", "second.json", "0", "s", "engine.zlcprj"},
       "",
       true},
      {"a run given the export",
       "",
       {"--export", "engine.csv", "--json", "second.json", "2", "s", "engine.zlcprj"},
       "",
       false},
      {"a run given the export in another folder",
       "sub",
       {"--export", "sub/engine.csv", "--json", "second.json", "2", "s", "engine.zlcprj"},
       "sub",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(exports.gate);
    TempFolder folder;
    std::string first_folder = folder.path;
    if (*c.first_folder != '\0') {
      first_folder += "/" + std::string(c.first_folder);
      std::filesystem::create_directory(first_folder);
    }
    Started first = start_first(exports, first_folder);
    ASSERT_FALSE(ended(&first)) << "the first run ended early: " << read_file(first.err_path);
    Started second = start_covreport(folder.path, c.second_args, exports.sample, exports.gate,
                                     exports.aside.path, "second");
    until_waiting_or_started(&first, &second);
    // The second run waits before it starts its tool or reads the export.
    EXPECT_EQ(read_file(second.err_path), waiting_line(c.waiting_folder));
    EXPECT_EQ(read_file(second.log_path), "");
    EXPECT_FALSE(ended(&second)) << "the second run did not wait";
    write_file(exports.gate, "");
    wait_for_end(&first);
    wait_for_end(&second);
    EXPECT_EQ(first.status, 0) << read_file(first.err_path);
    EXPECT_EQ(read_file(first.err_path), "");
    EXPECT_EQ(second.status, 0) << read_file(second.err_path);
    // Said once, however long the wait.
    EXPECT_EQ(read_file(second.err_path), waiting_line(c.waiting_folder));
    expect_made_from(first_folder + "/first.json", first_bytes, FIRST_EXPORT_ROWS);
    if (c.second_runs_tool) {
      expect_made_from(folder.path + "/second.json", sample_bytes, SAMPLE_EXPORT_ROWS);
      EXPECT_EQ(sha256_text(read_file(folder.path + "/engine.csv")), sha256_text(sample_bytes));
    } else {
      expect_made_from(folder.path + "/second.json", first_bytes, FIRST_EXPORT_ROWS);
      EXPECT_EQ(sha256_text(read_file(first_folder + "/engine.csv")), sha256_text(first_bytes));
    }
    // The lock leaves nothing behind.
    const std::vector<std::string> second_entries =
        *c.first_folder == '\0'
            ? std::vector<std::string>{"engine.csv", REPORT, "first.json", "second.json"}
            : std::vector<std::string>{REPORT, "second.json", "sub"};
    EXPECT_EQ(folder.entries(), second_entries);
    if (*c.first_folder != '\0') {
      EXPECT_EQ(folder_entries(first_folder),
                (std::vector<std::string>{"engine.csv", REPORT, "first.json"}));
    }
  }
}

// A run waiting for its turn ends by an interrupt as any run does, and the run it waited for
// goes on unharmed.
TEST(ExportTurns, AnInterruptEndsAWaitingRun) {
  Exports exports;
  make_exports(&exports);
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    std::filesystem::remove(exports.gate);
    TempFolder folder;
    Started first = start_first(exports, folder.path);
    Started second =
        start_covreport(folder.path, {"--json", "second.json", "0", "s", "engine.zlcprj"},
                        exports.sample, exports.gate, exports.aside.path, "second");
    until_waiting_or_started(&first, &second);
    EXPECT_EQ(read_file(second.err_path), waiting_line(""));
    kill(second.pid, signal_number);
    wait_for_end(&second);
    EXPECT_TRUE(WIFSIGNALED(second.status) && WTERMSIG(second.status) == signal_number)
        << second.status;
    EXPECT_EQ(read_file(second.log_path), "");
    write_file(exports.gate, "");
    wait_for_end(&first);
    EXPECT_EQ(first.status, 0) << read_file(first.err_path);
    expect_made_from(folder.path + "/first.json", read_file(exports.first), FIRST_EXPORT_ROWS);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"engine.csv", REPORT, "first.json"}));
  }
}

}  // namespace
