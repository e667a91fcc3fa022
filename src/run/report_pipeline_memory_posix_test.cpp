// Memory running out for real, under a limit on the address space of a forked child: both are
// POSIX's alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <sstream>
#include <string>

#include "export/export_test_support.h"
#include "os/heap_policy.h"
#include "os/thread.h"
#include "run/command_line.h"
#include "run/report_pipeline.h"
#include "support/temp_folder.h"

namespace {

// Draws the report in a child process limited to `limit_bytes` of address space, as covreport
// runs (one heap for both threads); true when the drawing succeeded there.
bool draws_within(const ReportJob& job, bool overlapped, rlim_t limit_bytes) {
  const pid_t child = fork();
  if (child == 0) {
    set_heap_policy();
    const rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_AS, &limit);
    bool ok = false;
    try {
      ok = (overlapped ? draw_overlapped(job) : draw_in_sequence(job)).outcome.ok;
    } catch (const std::exception&) {
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The overlapped read holds the export's bytes and a second thread while the one-thread read
// holds the bytes as a string; once the guess fails for want of memory, the fallback must fit
// wherever the one-thread read fits. The limit is found for the one-thread read, to a megabyte;
// the overlapped read gets the thread's stack and a megabyte more.
TEST(ReportPipelineMemory, AnOverlappedRunFitsWhereTheOneThreadRunFits) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
  std::string text =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
      "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";
  for (int r = 0; r < 150000; ++r) {
    const std::string n = std::to_string(r);
    text += "処理関数" + n + ",src" + std::to_string(r / 25) + ".c,部品" +
            std::to_string(r / 1000) + ",10,5,50.0,4,2,50.0\r\n";
  }
  TempFolder dir(FolderRole::working);
  RunSettings settings;
  settings.report_kind = ReportKind::source;
  settings.project_file_name = "engine.zlcprj";
  settings.export_csv_name = dir.write("engine.csv", encoded(text, "CP932"));
  const ReportJob job = report_job(settings, RunDates{"20261215", "2026/12/15"});

  constexpr rlim_t MEGABYTE = rlim_t{1} << 20;
  rlim_t fails = 16 * MEGABYTE;
  rlim_t fits = 1024 * MEGABYTE;
  ASSERT_TRUE(draws_within(job, false, fits));
  ASSERT_FALSE(draws_within(job, false, fails));
  while (fits - fails > MEGABYTE) {
    const rlim_t middle = fails + (fits - fails) / 2;
    (draws_within(job, false, middle) ? fits : fails) = middle;
  }
  EXPECT_TRUE(draws_within(job, true, fits + THREAD_STACK_SIZE + MEGABYTE))
      << "the one-thread read fits in " << fits / MEGABYTE << " MiB";
}

}  // namespace
