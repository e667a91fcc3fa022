// Permissions from the umask and file size limits are POSIX's alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/atomic_file.h"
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

}  // namespace
