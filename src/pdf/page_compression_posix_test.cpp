#include "pdf/page_compression.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Content that deflate cannot shrink much, so that each page takes about its size in the spool.
std::string scrambled_page(std::size_t size, unsigned seed) {
  std::string page(size, '\0');
  unsigned state = seed;
  for (char& c : page) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return page;
}

// A file size limit makes the spool's appends fail as a full disk would. Three pages fit, the
// fourth does not: from the call that learns of it on, every call says so with the system's
// reason, the finish too, and no page after the failed one is spooled. The pages are enough to
// fill the queue, so that both threads compress some; with pages queued for the worker, the
// finish may be the first to learn of it.
TEST(PageCompression, APageThatCannotBeSpooledIsToldFromThenOnAndNothingFollowsIt) {
  TempFolder folder;
  auto spool = std::make_shared<SpoolFile>();
  std::string why;
  ASSERT_TRUE(open_spool_file(folder.path + "/report.pdf", spool.get(), &why)) << why;

  rlimit previous_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  rlimit small_limit = previous_limit;
  small_limit.rlim_cur = 14 * 1024;
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small_limit), 0);

  PageCompression compression;
  start_page_compression(&compression, spool);
  std::vector<SpooledPage> spooled;
  std::vector<PageOutcome> outcomes;
  for (unsigned page = 0; page < MAX_WAITING_PAGES + WAKE_WORKER_PAGES; ++page) {
    std::string content = scrambled_page(4096, page);
    outcomes.push_back(compress_page(&compression, &content, page, &spooled, &why));
  }
  std::string why_at_finish;
  const PageOutcome at_finish = finish_page_compression(&compression, &spooled, &why_at_finish);
  setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);

  const auto first_failure = std::find(outcomes.begin(), outcomes.end(),
                                       PageOutcome::not_spooled);
  EXPECT_TRUE(std::all_of(outcomes.begin(), first_failure,
                          [](PageOutcome o) { return o == PageOutcome::spooled; }));
  EXPECT_TRUE(std::all_of(first_failure, outcomes.end(),
                          [](PageOutcome o) { return o == PageOutcome::not_spooled; }));
  if (first_failure != outcomes.end()) {
    EXPECT_EQ(why, std::strerror(EFBIG));
  }
  EXPECT_EQ(at_finish, PageOutcome::not_spooled);
  EXPECT_EQ(why_at_finish, std::strerror(EFBIG));
  EXPECT_EQ(spooled.size(), 3u);  // the three that fit, whichever thread compressed them
}

}  // namespace
