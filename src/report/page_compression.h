// Page contents compressed and set aside in the spool file on a thread of their own, while the
// next page is drawn: a report of tens of thousands of pages spends as long compressing its
// contents as drawing them, and the second core is free by then.
//
// One page is in the worker's hands at a time. Handing over the next waits for it, which keeps
// the pages in the spool in the order they were drawn and the memory to two pages' contents.
// Where no thread can be had, each page is compressed the moment it is handed over, to the same
// bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "os/spool_file.h"
#include "os/thread.h"

// Where one page's compressed content lies in the spool file.
struct SpoolExtent {
  std::uint64_t offset = 0;
  std::size_t size = 0;
};

// What became of a page handed over.
enum class PageOutcome : std::uint8_t { spooled, not_compressed, not_spooled };

struct PageCompression {
  std::shared_ptr<SpoolFile> spool;  // written by the worker only, while it runs
  Thread worker;
  bool on_worker = false;  // false: pages are compressed as they are handed over

  std::mutex lock;
  std::condition_variable changed;
  // Guarded by `lock`:
  bool page_waiting = false;  // `page` holds a page the worker has not finished
  bool stopping = false;      // no page will follow

  // The worker's, while page_waiting; the drawing thread's otherwise:
  std::string page;        // the content handed over
  std::string compressed;  // reused from page to page
  PageOutcome outcome = PageOutcome::spooled;  // of the last page
  SpoolExtent extent;  // where it went
  std::string why;     // why it did not: the compressor's or the system's reason

  PageCompression() = default;
  PageCompression(const PageCompression&) = delete;
  PageCompression& operator=(const PageCompression&) = delete;
  ~PageCompression();  // waits for the worker; what it still held is dropped
};

// zlib's level 1: content streams of text operators and hex codes compress almost as well as at
// the default level, in a third of the time, which matters for reports of thousands of pages.
// QPDF's compressor takes its level from one setting for the whole process, which
// start_page_compression() sets; the writer compresses its own streams at the same level.
inline constexpr int FLATE_LEVEL = 1;

// Starts compressing pages into `spool`, an open spool file, empty or not.
void start_page_compression(PageCompression* compression, std::shared_ptr<SpoolFile> spool);

// Waits for the page handed over before, if any, and gives where it went in *previous; then
// takes *content (leaving it empty, with room to draw the next page in) and starts on it. When
// the page before could not be compressed or spooled, says so with the reason in *why and takes
// nothing.
PageOutcome hand_over_page(PageCompression* compression, std::string* content,
                           SpoolExtent* previous, std::string* why);

// Waits for the last page handed over, if any, and gives where it went in *last, or what became
// of it, as hand_over_page(); the worker then ends.
PageOutcome finish_page_compression(PageCompression* compression, SpoolExtent* last,
                                    std::string* why);
