// What a POSIX machine can do to a run, end to end: a report folder that cannot be written, a
// held read-only report and a full disk. A failed run ends with one message and a non-zero
// status, leaves no temporary file behind and leaves an earlier report as it was.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

constexpr const char* REPORT = "engine_coverage_src_all_20261215.pdf";
constexpr const char* EARLIER_REPORT = "%PDF-1.3 an earlier report\n";
// An unprivileged user, for the cases that root's privileges would hide.
constexpr uid_t NOBODY = 65534;

CovreportRun run_in(const std::string& folder) {
  return noon_run(folder, {"2", "s", "engine.zlcprj"});
}

// The coverage tool can write its export, then the folder turns read-only: the report cannot
// be written. Root writes into a read-only folder all the same, so as root covreport runs as
// an unprivileged user.
TEST(FaultInjection, ReportFolderReadOnly) {
  TempFolder folder;
  write_file(folder.path + "/" + REPORT, EARLIER_REPORT);
  CovreportRun run = run_in(folder.path);
  run.environment = {{"ZELCOV_STANDIN_AFTER_EXPORT", "readonly-folder"}};
  if (geteuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) {
      GTEST_SKIP() << "running as root without setpriv to drop privileges: a read-only folder "
                      "does not stop root's writes";
    }
    ASSERT_EQ(chown(folder.path.c_str(), NOBODY, NOBODY), 0);
    run.launcher = {"/usr/bin/setpriv", "--reuid=" + std::to_string(NOBODY),
                    "--regid=" + std::to_string(NOBODY), "--clear-groups", "--"};
  }
  expect_failed_run(run_covreport(run), 1,
                    std::string("covreport: error: ") + REPORT +
                        ": cannot write the report: Permission denied\n",
                    folder.path, {"engine.csv", REPORT});
  EXPECT_TRUE(read_file(folder.path + "/" + REPORT) == EARLIER_REPORT);  // bytes, not printed
}

// Linux has no mandatory file locks: a report that is read-only and held open (and locked with
// flock) by a viewer is replaced by the new one under its name, while the viewer goes on
// reading the earlier report it opened. The run succeeds.
TEST(FaultInjection, HeldReadOnlyReportIsReplacedWhileItsReaderKeepsTheOldOne) {
  TempFolder folder;
  const std::string report = folder.path + "/" + REPORT;
  write_file(report, EARLIER_REPORT);
  ASSERT_EQ(chmod(report.c_str(), 0444), 0);
  const int held = open(report.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const ProcessResult result = run_covreport(run_in(folder.path));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(read_file(report).starts_with("%PDF-1."));
  EXPECT_TRUE(read_file(report) != EARLIER_REPORT);
  std::string old(64, '\0');
  const ssize_t got = pread(held, old.data(), old.size(), 0);
  old.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  EXPECT_EQ(old, EARLIER_REPORT);
  close(held);
  EXPECT_EQ(folder_entries(folder.path), (std::vector<std::string>{"engine.csv", REPORT}));
}

// A small file system holds the export and the earlier report, and has too little room left
// for the new report.
TEST(FaultInjection, DiskFullWhileWritingTheReport) {
  TempFolder folder;
  const std::string disk = folder.path + "/disk";
  std::filesystem::create_directory(disk);
  // Four pages: two for the sample export, one for the earlier report, one free.
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "), so a full disk cannot be simulated";
  }
  write_file(disk + "/" + REPORT, EARLIER_REPORT);
  CovreportRun run = run_in(folder.path);
  run.args = {"2", "s", "disk/engine.zlcprj"};
  const ProcessResult result = run_covreport(run);
  const std::vector<std::string> entries = folder_entries(disk);
  const std::string earlier = read_file(disk + "/" + REPORT);
  EXPECT_EQ(umount(disk.c_str()), 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string("covreport: error: disk/") + REPORT +
                            ": cannot write the report: No space left on device\n");
  EXPECT_EQ(entries, (std::vector<std::string>{"engine.csv", REPORT}));
  EXPECT_TRUE(earlier == EARLIER_REPORT);
}

}  // namespace
