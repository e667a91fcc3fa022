// Permissions from the umask, file size limits, unnamed files and signals are POSIX's alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/atomic_file.h"
#include "os/atomic_file_posix.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

struct UmaskRestore {
  mode_t previous = umask(0022);
  ~UmaskRestore() { umask(previous); }
};

bool write_and_commit(const std::string& path, const std::string& content, std::string* why) {
  AtomicFile file;
  if (!open_atomic_file(path, &file, why)) return false;
  std::fwrite(content.data(), 1, content.size(), file.stream);
  return commit_atomic_file(&file, why);
}

TEST(AtomicFile, CommitReplacesTheFileWithPermissionsFromTheUmask) {
  TempFolder folder;
  UmaskRestore restore;
  const std::string path = folder.path + "/report.pdf";
  write_file(path, "earlier");
  const struct {
    mode_t mask;
    mode_t mode;
  } cases[] = {{0022, 0644}, {0077, 0600}, {0002, 0664}};
  for (const auto& c : cases) {
    umask(c.mask);
    const std::string content = "content under umask " + std::to_string(c.mask);
    std::string why;
    ASSERT_TRUE(write_and_commit(path, content, &why)) << why;
    EXPECT_EQ(umask(c.mask), c.mask);  // left as it was
    EXPECT_EQ(read_file(path), content);
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode) << std::oct << c.mask;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  }
}

// A writer may ignore the failure of its own last flush, as QPDF does; the commit still fails,
// with the reason of the failed write. A file size limit makes the writes fail as a full disk
// would.
TEST(AtomicFile, CommitFailsAfterAWriteFailureTheWriterIgnored) {
  TempFolder folder;
  const std::string path = folder.path + "/report.pdf";
  write_file(path, "earlier");
  AtomicFile file;
  std::string why;
  ASSERT_TRUE(open_atomic_file(path, &file, &why)) << why;

  rlimit previous_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  rlimit small_limit = previous_limit;
  small_limit.rlim_cur = 1024;
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small_limit), 0);
  const std::string content(64 * 1024, 'x');
  std::fwrite(content.data(), 1, content.size(), file.stream);
  std::fflush(file.stream);  // fails, and the writer takes no notice
  const bool committed = commit_atomic_file(&file, &why);
  setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_FALSE(committed);
  EXPECT_EQ(why, std::strerror(EFBIG));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "earlier");
}

// While it is written, the temporary file has no name: a run that ends in any way leaves
// nothing of it.
TEST(AtomicFile, TheTemporaryFileHasNoNameWhileWritten) {
  TempFolder folder;
  const std::string path = folder.path + "/report.pdf";
  write_file(path, "earlier");
  AtomicFile file;
  std::string why;
  ASSERT_TRUE(open_atomic_file(path, &file, &why)) << why;
  EXPECT_EQ(file.temp_path, "");
  std::fputs("content", file.stream);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  ASSERT_TRUE(commit_atomic_file(&file, &why)) << why;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(read_file(path), "content");
}

// A named temporary file (a file system without unnamed files) is removed by SIGINT, SIGTERM
// and SIGHUP, and the process still ends by the signal.
TEST(AtomicFile, AnInterruptRemovesANamedTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempFolder folder;
    const std::string path = folder.path + "/report.pdf";
    write_file(path, "earlier");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      remove_partial_files_on_interrupt();
      AtomicFile file;
      std::string why;
      if (!open_named_atomic_file(path, &file, &why)) _exit(2);
      std::fputs("unfinished", file.stream);
      std::fflush(file.stream);
      (void)!write(ready[1], "x", 1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(folder.entries().size(), 2u);  // the report and the named temporary file
    kill(child, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(read_file(path), "earlier");
  }
}

// A named temporary file whose process has ended (a run killed outright) is removed when the
// same final name is next opened; one of a running process, or of another name, is kept.
TEST(AtomicFile, NamedFilesOfEndedRunsGoAtTheNextOpen) {
  TempFolder folder;
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string mark(PARTIAL_FILE_MARK);
  const std::string left = "report.pdf" + mark + std::to_string(ended) + "-3";
  const std::string running = "report.pdf" + mark + std::to_string(getpid()) + "-0";
  const std::string other = "other.pdf" + mark + std::to_string(ended) + "-1";
  for (const std::string& name : {left, running, other}) folder.write(name, "partial");
  AtomicFile file;
  std::string why;
  ASSERT_TRUE(open_atomic_file(folder.path + "/report.pdf", &file, &why)) << why;
  discard_atomic_file(&file);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{other, running}));
}

}  // namespace
