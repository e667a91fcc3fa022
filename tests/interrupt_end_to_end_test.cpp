// A run interrupted while it writes its report, as a user's Ctrl+C or a build job's timeout
// does, or killed outright: it ends by the signal and leaves the earlier report and nothing
// else. POSIX only (signals, /proc).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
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

// Starts covreport in `folder` on the export there; returns its process.
pid_t start_covreport(const std::string& folder) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.c_str()) != 0) _exit(127);
  const std::string path = standin_folder() + ":/usr/bin:/bin";
  setenv("PATH", path.c_str(), 1);
  setenv("ZELCOV_STANDIN_EXPORT", (folder + "/engine.csv").c_str(), 1);
  setenv("SOURCE_DATE_EPOCH", "1797336000", 1);
  execl(COVREPORT_BINARY, COVREPORT_BINARY, "2", "s", "engine.zlcprj", static_cast<char*>(nullptr));
  _exit(127);
}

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

}  // namespace
