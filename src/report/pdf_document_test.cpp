#include "report/pdf_document.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "report/pdf_readback_test_util.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// Saves a document of `pages` pages, each holding one line of text, as `file_name`.
bool save_pages(const std::string& file_name, int pages, std::string* err) {
  ReportDocument doc;
  if (!create_document(&doc, file_name, err) || !register_font(&doc, err)) return false;
  for (int page = 0; page < pages; ++page) {
    set_font(&doc, 10);
    draw_string(&doc, 20, 500, "page " + std::to_string(page + 1));
    if (!end_page(&doc, err)) return false;
  }
  return save_document(&doc, err);
}

TEST(PdfDocument, SavesLandscapePagesWithEmptyInfoAndReplacesTheOldFile) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ASSERT_TRUE(save_pages("report.pdf", 1, &err)) << err;
  ASSERT_TRUE(save_pages("report.pdf", 3, &err)) << err;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});

  QPDF pdf;
  pdf.processFile("report.pdf");
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  for (const QPDFPageObjectHelper& page : pages) {
    QPDFObjectHandle::Rectangle box =
        const_cast<QPDFPageObjectHelper&>(page).getMediaBox().getArrayAsRectangle();
    EXPECT_NEAR(box.urx - box.llx, 841.89, 0.01);
    EXPECT_NEAR(box.ury - box.lly, 595.28, 0.01);
  }
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  for (const char* key : {"/Author", "/Title", "/Subject"}) {
    ASSERT_TRUE(info.hasKey(key)) << key;
    EXPECT_EQ(info.getKey(key).getUTF8Value(), "") << key;
  }
  EXPECT_EQ(parse_content(read_page_contents("report.pdf")[2]).texts[0].text, "page 3");
}

TEST(PdfDocument, SameDrawingGivesTheSameBytes) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ASSERT_TRUE(save_pages("first.pdf", 2, &err)) << err;
  ASSERT_TRUE(save_pages("second.pdf", 2, &err)) << err;
  const std::string first = read_file("first.pdf");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, read_file("second.pdf"));
}

TEST(PdfDocument, FailedSaveLeavesNoTemporaryFileAndTheOldFileIntact) {
  TempFolder folder(FolderRole::working);
  std::filesystem::create_directory("taken.pdf");
  {
    std::ofstream("taken.pdf/inside") << "kept";
    std::ofstream("plain") << "a file, not a folder";
  }
  const struct {
    const char* file_name;
    const char* message;
  } cases[] = {
      {"missing/report.pdf", "missing/report.pdf: cannot write the report: No such file or directory"},
      {"plain/report.pdf", "plain/report.pdf: cannot write the report: Not a directory"},
      // The temporary file is written, but cannot be renamed over a folder.
      {"taken.pdf", "taken.pdf: cannot write the report: Is a directory"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(save_pages(c.file_name, 1, &err)) << c.file_name;
    EXPECT_EQ(err, c.message);
  }
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"plain", "taken.pdf"}));
  EXPECT_EQ(read_file("taken.pdf/inside"), "kept");
}

// A failure of QPDF while the document is built names the report file, like a failed write.
// A direct null where the document keeps a dictionary makes QPDF throw.
TEST(PdfDocument, BuildFailuresNameTheReportFile) {
  const std::string font_failure = "out/report.pdf: cannot add the report font: ";
  const std::string page_failure = "out/report.pdf: cannot add a page to the report: ";
  std::string err;
  ReportDocument doc;
  ASSERT_TRUE(create_document(&doc, "out/report.pdf", &err)) << err;
  doc.resources = QPDFObjectHandle::newNull();
  EXPECT_FALSE(register_font(&doc, &err));
  EXPECT_TRUE(err.starts_with(font_failure) && err.size() > font_failure.size()) << err;

  ASSERT_TRUE(create_document(&doc, "out/report.pdf", &err)) << err;
  ASSERT_TRUE(register_font(&doc, &err)) << err;
  doc.pages = QPDFObjectHandle::newNull();
  EXPECT_FALSE(end_page(&doc, &err));
  EXPECT_TRUE(err.starts_with(page_failure) && err.size() > page_failure.size()) << err;
}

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

}  // namespace
