// A run interrupted while it writes its report, as a user's Ctrl+C or a build job's timeout
// does, or killed outright: it ends by the signal and leaves the earlier report and nothing
// else. A run interrupted while the coverage tool analyses: the tool is ended too, before the
// run ends. POSIX only (signals, /proc).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";

// Whether the run, process `pid` writing into `folder`, has its report's temporary file open:
// a file of that folder whose name is its temporary name (an unnamed one shows in /proc as
// "<folder>/#<inode> (deleted)", beside the spool's, so two of them), or a named one in it.
bool writing_report(pid_t pid, const std::string& folder) {
  int unnamed = 0;
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code link_error;
    const std::string target = std::filesystem::read_symlink(fd.path(), link_error).string();
    if (target.starts_with(folder + "/#") && target.ends_with(" (deleted)")) ++unnamed;
  }
  if (unnamed >= 2) return true;
  for (const std::string& name : folder_entries(folder)) {
    if (name.starts_with(REPORT) && name != REPORT) return true;
  }
  return false;
}

// Starts covreport in `folder` on the export there, after the `analysis` ("0": all, "2":
// none), with `environment` added and SIGHUP ignored if `ignore_hangup` (as nohup starts it);
// returns its process.
pid_t start_covreport(const std::string& folder, const char* analysis = "2",
                      const std::vector<std::pair<std::string, std::string>>& environment = {},
                      bool ignore_hangup = false) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.c_str()) != 0) _exit(127);
  const std::string path = standin_folder() + ":/usr/bin:/bin";
  setenv("PATH", path.c_str(), 1);
  setenv("ZELCOV_STANDIN_EXPORT", (folder + "/engine.csv").c_str(), 1);
  setenv("SOURCE_DATE_EPOCH", "1797336000", 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  if (ignore_hangup) signal(SIGHUP, SIG_IGN);
  execl(COVREPORT_BINARY, COVREPORT_BINARY, analysis, "s", "engine.zlcprj",
        static_cast<char*>(nullptr));
  _exit(127);
}

// The stand-in, busy in the analysis of the run `covreport`, as it records itself in
// `tool_file`: its process once the file holds the whole line, 0 if the run ended first (its
// status in *status).
pid_t busy_tool(pid_t covreport, const std::string& tool_file, int* status) {
  for (;;) {
    const std::string line = read_file(tool_file);
    if (line.ends_with("\n")) return static_cast<pid_t>(std::stol(line));
    if (waitpid(covreport, status, WNOHANG) == covreport) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Whether the process has gone, reaped by its parent: not running, and not a zombie either.
bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Ends the stand-in, if a failed test left it running, when the test is done.
struct ToolGuard {
  pid_t pid = 0;
  ~ToolGuard() {
    if (pid > 0 && !gone(pid)) kill(pid, SIGKILL);
  }
};

TEST(Interrupt, ARunStoppedWhileWritingLeavesTheEarlierReportAlone) {
  TempFolder exports;
  std::string err;
  // Every function its own source: thousands of pages, so that the report takes a while to
  // write.
  const std::string export_path = exports.path + "/engine.csv";
  ASSERT_TRUE(generate_export(200000, export_path, &err, 1)) << err;
  const std::string bytes = read_file(export_path);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempFolder folder;
    folder.write("engine.csv", bytes);
    folder.write(REPORT, "the earlier report");
    const pid_t child = start_covreport(folder.path);
    ASSERT_GT(child, 0);
    bool caught = false;
    int status = 0;
    while (!caught) {
      if (waitpid(child, &status, WNOHANG) == child) break;
      caught = writing_report(child, folder.path);
      if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(caught) << "the run ended (status " << status << ") before it was caught writing";
    kill(child, signal_number);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"engine.csv", REPORT}));
    EXPECT_EQ(read_file(folder.path + "/" + REPORT), "the earlier report");
  }
}

// Ctrl+C, a build job's timeout or a closed terminal while the tool analyses: the signal
// reaches the tool, which ends by it; only then does the run end, by the same signal and
// without a report.
TEST(Interrupt, AnInterruptDuringTheAnalysisEndsTheToolBeforeTheRun) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempFolder folder;
    TempFolder records;
    const std::string tool_file = records.path + "/tool";
    const pid_t child = start_covreport(folder.path, "0", {{"ZELCOV_STANDIN_BUSY", tool_file}});
    ASSERT_GT(child, 0);
    int status = 0;
    const pid_t tool = busy_tool(child, tool_file, &status);
    const ToolGuard guard{tool};
    ASSERT_GT(tool, 0) << "the run ended (status " << status << ") before the analysis";
    kill(child, signal_number);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(read_file(tool_file + ".signals"), "signal " + std::to_string(signal_number) + "\n");
    EXPECT_TRUE(gone(tool)) << "the tool, process " << tool << ", is still running";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{});
  }
}

// A tool that carries on after the interrupt keeps the run waiting, so that nothing is left
// running once the run's status is known; the next interrupt ends it outright.
TEST(Interrupt, AToolThatOutlastsTheInterruptIsKilledByTheNext) {
  TempFolder folder;
  TempFolder records;
  const std::string tool_file = records.path + "/tool";
  const pid_t child = start_covreport(
      folder.path, "0", {{"ZELCOV_STANDIN_BUSY", tool_file}, {"ZELCOV_STANDIN_BUSY_OUTLAST", "1"}});
  ASSERT_GT(child, 0);
  int status = 0;
  const pid_t tool = busy_tool(child, tool_file, &status);
  const ToolGuard guard{tool};
  ASSERT_GT(tool, 0) << "the run ended (status " << status << ") before the analysis";
  kill(child, SIGTERM);
  while (read_file(tool_file + ".signals").empty() && waitpid(child, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(read_file(tool_file + ".signals"), "signal 15\n");
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the run ended first, status " << status;
  EXPECT_FALSE(gone(tool));
  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(gone(tool)) << "the tool, process " << tool << ", is still running";
  EXPECT_EQ(read_file(tool_file + ".signals"), "signal 15\n");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

// Started under nohup, the run and the tool both ignore SIGHUP, sent to either; the run's
// SIGTERM still reaches the tool.
TEST(Interrupt, AHangupIgnoredAsUnderNohupStaysIgnoredByTheRunAndTheTool) {
  TempFolder folder;
  TempFolder records;
  const std::string tool_file = records.path + "/tool";
  const pid_t child = start_covreport(folder.path, "0", {{"ZELCOV_STANDIN_BUSY", tool_file}}, true);
  ASSERT_GT(child, 0);
  int status = 0;
  const pid_t tool = busy_tool(child, tool_file, &status);
  const ToolGuard guard{tool};
  ASSERT_GT(tool, 0) << "the run ended (status " << status << ") before the analysis";
  kill(child, SIGHUP);
  kill(tool, SIGHUP);
  kill(child, SIGTERM);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(read_file(tool_file + ".signals"), "signal 15\n");
  EXPECT_TRUE(gone(tool)) << "the tool, process " << tool << ", is still running";
}

}  // namespace
