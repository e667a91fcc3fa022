// What POSIX alone has: the process's umask, and files without a name in any folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_document.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// The process umask as the kernel shows it in /proc/self/status, or -1 when it is not shown.
int shown_umask(int status_fd) {
  char buffer[4096];
  const ssize_t got = pread(status_fd, buffer, sizeof buffer - 1, 0);
  if (got <= 0) return -1;
  buffer[got] = '\0';
  const char* line = std::strstr(buffer, "\nUmask:");
  if (line == nullptr) return -1;
  return static_cast<int>(std::strtol(line + std::strlen("\nUmask:"), nullptr, 8));
}

struct UmaskWatch {
  int status_fd = -1;
  int expected = 0;
  std::atomic<bool> watching{true};
  std::atomic<int> unexpected{-1};  // the last other umask seen, if any
  ~UmaskWatch() {
    if (status_fd >= 0) close(status_fd);
  }
};

void watch_umask(UmaskWatch* watch) {
  while (watch->watching) {
    const int mask = shown_umask(watch->status_fd);
    if (mask != watch->expected) watch->unexpected = mask;
  }
}

struct UmaskRestore {
  mode_t previous = umask(0077);
  ~UmaskRestore() { umask(previous); }
};

// The umask belongs to the whole process: if saving changed it even for a moment, a file that
// another thread creates meanwhile would get the wrong permissions. The report itself gets what
// the umask leaves of rw-rw-rw-.
TEST(PdfDocument, SavingNeverChangesTheUmaskAndTheReportGetsWhatTheUmaskAllows) {
  UmaskWatch watch;
  watch.status_fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  const bool shown = watch.status_fd >= 0 && shown_umask(watch.status_fd) >= 0;
  if (!shown) GTEST_SKIP() << "/proc/self/status does not show the umask";
  TempFolder folder(FolderRole::working);
  UmaskRestore restore;
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err) && register_font(&doc, &err) &&
              end_page(&doc, &err))
      << err;
  // Enough saves for the watching thread to catch a change that lasts two system calls.
  constexpr int SAVES = 100;
  const struct {
    mode_t mask;
    mode_t mode;
  } cases[] = {{0022, 0644}, {0077, 0600}};
  for (const auto& c : cases) {
    umask(c.mask);
    watch.expected = static_cast<int>(c.mask);
    watch.watching = true;
    std::thread watcher(watch_umask, &watch);
    bool saved = true;
    for (int i = 0; i < SAVES && saved; ++i) saved = save_document(&doc, &err);
    watch.watching = false;
    watcher.join();
    EXPECT_TRUE(saved) << err;
    EXPECT_EQ(watch.unexpected, -1) << "umask seen as " << std::oct << watch.unexpected;
    struct stat status {};
    ASSERT_EQ(stat("report.pdf", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.mode) << std::oct << c.mask;
    std::filesystem::remove("report.pdf");
  }
}

// The pages drawn wait in a spool file that no listing of the report's folder shows.
TEST(PdfDocument, PagesWaitingToBeWrittenAreNeverListed) {
  TempFolder folder(FolderRole::working);
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err) && register_font(&doc, &err)) << err;
  for (int page = 0; page < 3; ++page) {
    set_font(&doc, 10);
    draw_string(&doc, 20, 500, "page " + std::to_string(page + 1));
    ASSERT_TRUE(end_page(&doc, &err)) << err;
  }
  EXPECT_TRUE(folder.entries().empty());
}

// A report that cannot be written whole (here a file size limit, as a full disk would) fails
// with the system's reason once the report's first megabytes are written, and leaves the
// earlier report as it was and no temporary file.
TEST(PdfDocument, AReportCutShortByItsFileSizeLimitIsNotLeftHalfWritten) {
  TempFolder folder(FolderRole::working);
  write_file("report.pdf", "%PDF-1.3 an earlier report\n");
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err) && register_font(&doc, &err)) << err;
  unsigned state = 1;
  for (int page = 0; page < 400; ++page) {
    set_font(&doc, 10);
    for (int line = 0; line < 100; ++line) {
      std::string digits(60, '0');
      for (char& digit : digits) {
        state = state * 1103515245u + 12345u;
        digit = static_cast<char>('0' + (state >> 16) % 10);
      }
      draw_string(&doc, 20, 500 - line, digits);
    }
    ASSERT_TRUE(end_page(&doc, &err)) << err;
  }
  std::string whole;
  ASSERT_TRUE(render_document(&doc, &whole, &err)) << err;
  ASSERT_GT(whole.size(), std::size_t{2} << 20);  // more than the pieces it is written in

  rlimit previous_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  rlimit limit = previous_limit;
  limit.rlim_cur = whole.size() - 1;
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool saved = save_document(&doc, &err);
  setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(err, "report.pdf: cannot write the report: " + std::string(std::strerror(EFBIG)));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"report.pdf"}));
  EXPECT_TRUE(read_file("report.pdf") == "%PDF-1.3 an earlier report\n");
}

}  // namespace
