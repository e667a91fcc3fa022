// Page contents compressed and set aside in the spool file beside the drawing of the next
// pages: a report of tens of thousands of pages spends longer compressing its contents than
// drawing them, and the second core is free by then.
//
// Pages ended wait in a short queue for a worker thread; a page ended while the queue is full
// is compressed by the drawing thread itself, so that neither waits for the other and the two
// share the work. The queue lets the worker go straight on to the next page while the drawing
// thread is busy with one of its own, and an idle worker is woken for several pages at once.
// The spool holds the pages in the order they were finished, each where the page's tag says.
// Where no thread can be had, each page is compressed as it is handed over, to the same bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "os/spool_file.h"
#include "os/thread.h"
#include "pdf/deflate_data.h"

// A page that has been compressed and spooled, under the tag it was handed over with.
struct SpooledPage {
  std::size_t tag = 0;
  SpoolExtent extent;
};

// What became of the pages handed over: all spooled, or the first failure.
enum class PageOutcome : std::uint8_t { spooled, not_compressed, not_spooled };

// A page's content handed to the worker, under its tag.
struct WaitingPage {
  std::string content;
  std::size_t tag = 0;
};

// The most pages waiting for the worker: enough that it need not wait for the drawing thread
// between pages, few enough that their contents take little memory (a page's is about 12 KB).
inline constexpr std::size_t MAX_WAITING_PAGES = 32;

// The pages that wait before an idle worker is woken. Woken for every page, a worker that keeps
// up with the drawing sleeps and wakes once a page, each time a system call for the drawing
// thread and a wait for the worker to be running again: on the benchmark's machine a report of
// 42,339 pages took 2.14 s so, and 1.94 s with the worker woken for sixteen.
inline constexpr std::size_t WAKE_WORKER_PAGES = 16;

struct PageCompression {
  std::shared_ptr<SpoolFile> spool;  // its size, the room taken so far, guarded by `lock`
  Thread worker;
  bool on_worker = false;  // false: every page is compressed as it is handed over

  std::mutex lock;
  std::condition_variable changed;
  // Guarded by `lock`:
  std::deque<WaitingPage> waiting;  // handed to the worker, in order
  bool stopping = false;            // no page will follow: the worker takes what waits and ends
  std::vector<SpooledPage> spooled;  // finished since the drawing thread last took them
  PageOutcome outcome = PageOutcome::spooled;
  std::string why;  // of the first failure: the compressor's or the system's reason

  // The worker's, reused from page to page:
  Deflater deflater;
  std::string compressed;
  // The drawing thread's:
  Deflater own_deflater;
  std::string own_compressed;

  PageCompression() = default;
  PageCompression(const PageCompression&) = delete;
  PageCompression& operator=(const PageCompression&) = delete;
  ~PageCompression();  // waits for the worker; what it still held is dropped
};

// Starts compressing pages into `spool`, an open spool file, empty or not.
void start_page_compression(PageCompression* compression, std::shared_ptr<SpoolFile> spool);

// Takes *content, the content of a page, under `tag`: queues it for the worker if the queue
// has room, compresses and spools it here otherwise, and leaves *content empty, with room to
// draw the next page in. Appends to *spooled the pages finished since the last call. Once a page has
// failed, says so with the reason in *why, here and at every later call, and takes nothing.
PageOutcome compress_page(PageCompression* compression, std::string* content, std::size_t tag,
                          std::vector<SpooledPage>* spooled, std::string* why);

// Waits for the worker's pages, appends to *spooled the pages finished since the last call, and
// ends the worker. Says whether every page handed over was spooled, as compress_page().
PageOutcome finish_page_compression(PageCompression* compression,
                                    std::vector<SpooledPage>* spooled, std::string* why);
