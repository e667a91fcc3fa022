// Page contents compressed and set aside in the spool file beside the drawing of the next
// pages: a report of tens of thousands of pages spends longer compressing its contents than
// drawing them, and the second core is free by then.
//
// A worker thread takes a page whenever it is free; a page ended while it is still busy is
// compressed by the drawing thread itself, so that neither waits for the other and the two
// share the work. The spool holds the pages in the order they were finished, each where the
// page's tag says. Where no thread can be had, each page is compressed as it is handed over,
// to the same bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/spool_file.h"
#include "os/thread.h"

// Where one page's compressed content lies in the spool file.
struct SpoolExtent {
  std::uint64_t offset = 0;
  std::size_t size = 0;
};

// A page that has been compressed and spooled, under the tag it was handed over with.
struct SpooledPage {
  std::size_t tag = 0;
  SpoolExtent extent;
};

// What became of the pages handed over: all spooled, or the first failure.
enum class PageOutcome : std::uint8_t { spooled, not_compressed, not_spooled };

struct PageCompression {
  std::shared_ptr<SpoolFile> spool;  // its size, the room taken so far, guarded by `lock`
  Thread worker;
  bool on_worker = false;  // false: every page is compressed as it is handed over

  std::mutex lock;
  std::condition_variable changed;
  // Guarded by `lock`:
  bool page_waiting = false;  // the worker holds a page it has not finished
  bool stopping = false;      // no page will follow
  std::vector<SpooledPage> spooled;  // finished since the drawing thread last took them
  PageOutcome outcome = PageOutcome::spooled;
  std::string why;  // of the first failure: the compressor's or the system's reason

  // The worker's, while page_waiting:
  std::string page;  // the content handed to it
  std::size_t page_tag = 0;
  std::string compressed;  // reused from page to page
  // The drawing thread's:
  std::string own_compressed;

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

// Takes *content, the content of a page, under `tag`: gives it to the worker if it is free,
// compresses and spools it here otherwise, and leaves *content empty, with room to draw the
// next page in. Appends to *spooled the pages finished since the last call. Once a page has
// failed, says so with the reason in *why, here and at every later call, and takes nothing.
PageOutcome compress_page(PageCompression* compression, std::string* content, std::size_t tag,
                          std::vector<SpooledPage>* spooled, std::string* why);

// Waits for the worker's page, appends to *spooled the pages finished since the last call, and
// ends the worker. Says whether every page handed over was spooled, as compress_page().
PageOutcome finish_page_compression(PageCompression* compression,
                                    std::vector<SpooledPage>* spooled, std::string* why);
