/*
 * Compresses the content of a report's pages one at a time and appends each result to the spool
 * file. hand_over_page() first waits for the page before, reports where that one went, then leaves
 * the new page for the worker thread; finish_page_compression() collects the last one.
 * `page_waiting` passes ownership of the buffers and results: while it is set they belong to
 * whoever compresses, otherwise to the caller.
 */
#include "report/page_compression.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <exception>
#include <utility>

namespace {

void compress_content(const std::string& content, std::string* compressed) {
  compressed->clear();
  Pl_String sink("page content", nullptr, *compressed);
  Pl_Flate deflate("page content", &sink, Pl_Flate::a_deflate);
  deflate.write(reinterpret_cast<const unsigned char*>(content.data()), content.size());
  deflate.finish();
}

// The work on the page in hand, on whichever thread does it.
void compress_and_spool(PageCompression* compression) {
  try {
    compress_content(compression->page, &compression->compressed);
  } catch (const std::exception& e) {  // out of memory, most likely
    compression->outcome = PageOutcome::not_compressed;
    compression->why = e.what();
    return;
  }
  SpoolFile& spool = *compression->spool;
  // Taken before the append, while the spool's size is still where this page will begin: in an
  // empty spool, pages of 40 and then 25 compressed bytes get {0, 40} and {40, 25}.
  compression->extent = SpoolExtent{spool.size, compression->compressed.size()};
  compression->outcome = append_to_spool_file(&spool, compression->compressed, &compression->why)
                             ? PageOutcome::spooled
                             : PageOutcome::not_spooled;
}

void run_worker(void* argument) {
  auto* compression = static_cast<PageCompression*>(argument);
  std::unique_lock<std::mutex> guard(compression->lock);
  while (true) {
    while (!compression->page_waiting && !compression->stopping) compression->changed.wait(guard);
    // Tested before `stopping` counts, so a page already handed over is still compressed and
    // spooled before the worker ends.
    if (!compression->page_waiting) return;
    guard.unlock();
    compress_and_spool(compression);
    guard.lock();
    // Cleared under the lock only after the outcome and extent are written, so a waiter that sees
    // it false can read both.
    compression->page_waiting = false;
    compression->changed.notify_all();
  }
}

// Returns once the page in hand, if any, is done; without a worker it is done here and now.
void wait_for_page(PageCompression* compression) {
  if (!compression->on_worker) {
    if (compression->page_waiting) {
      compress_and_spool(compression);
      compression->page_waiting = false;
    }
    return;
  }
  std::unique_lock<std::mutex> guard(compression->lock);
  while (compression->page_waiting) compression->changed.wait(guard);
}

void stop_worker(PageCompression* compression) {
  // Returns at once on a second call, as when the destructor runs after finish_page_compression().
  if (!compression->on_worker) return;
  {
    std::lock_guard<std::mutex> guard(compression->lock);
    compression->stopping = true;
  }
  compression->changed.notify_all();
  wait_for_thread(&compression->worker);
  compression->on_worker = false;
}

}  // namespace

PageCompression::~PageCompression() { stop_worker(this); }

void start_page_compression(PageCompression* compression, std::shared_ptr<SpoolFile> spool) {
  Pl_Flate::setCompressionLevel(FLATE_LEVEL);
  compression->spool = std::move(spool);
  compression->on_worker = start_thread(&compression->worker, run_worker, compression);
}

PageOutcome hand_over_page(PageCompression* compression, std::string* content,
                           SpoolExtent* previous, std::string* why) {
  wait_for_page(compression);
  // A failure surfaces one call after its page was handed over, and `outcome` stays failed, so
  // each later call returns here with *content untouched.
  if (compression->outcome != PageOutcome::spooled) {
    *why = compression->why;
    return compression->outcome;
  }
  *previous = compression->extent;
  // The swap gives the caller the previous page's buffer, so two buffers alternate without
  // copying.
  compression->page.swap(*content);
  content->clear();
  if (!compression->on_worker) {
    // Without a worker the page just waits here; the next wait_for_page() compresses it, so
    // results arrive one call late on either path.
    compression->page_waiting = true;
    return PageOutcome::spooled;
  }
  {
    std::lock_guard<std::mutex> guard(compression->lock);
    compression->page_waiting = true;
  }
  compression->changed.notify_all();
  return PageOutcome::spooled;
}

PageOutcome finish_page_compression(PageCompression* compression, SpoolExtent* last,
                                    std::string* why) {
  wait_for_page(compression);
  stop_worker(compression);
  // *last describes a spooled page only when the outcome is `spooled`.
  if (compression->outcome != PageOutcome::spooled) *why = compression->why;
  *last = compression->extent;
  return compression->outcome;
}
