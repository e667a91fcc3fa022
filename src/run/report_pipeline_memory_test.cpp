// The overlapped path must never make a run fail that the one-thread path completes: when
// memory runs out anywhere on the guess, the run falls back and ends exactly as the one-thread
// run does. Memory running out is simulated by failing one chosen allocation of this thread,
// and met for real under a limit on the process's address space (the POSIX test beside this).
// The replacement reaches every allocation of the process, so this test is a binary of its own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "export/export_test_support.h"
#include "os/thread.h"
#include "run/command_line.h"
#include "run/report_pipeline.h"
#include "support/failing_allocation.h"
#include "support/temp_folder.h"

// The detector's thread is left alone by the failing allocation, as the run already falls back
// when it fails.
namespace {

struct Outcome {
  bool ok = false;
  std::string out;
  std::string encoding;
  std::string err;
  std::string pdf;
};

// Draws the report one way or the other; with `failing` not negative, the allocation of that
// number (from 0) made by the drawing fails. *allocations gets the number the drawing made.
Outcome draw(const ReportJob& job, bool overlapped, long failing = -1,
             long* allocations = nullptr) {
  failing_allocation().made = 0;
  failing_allocation().before_failure = failing;
  DrawnReport drawn = overlapped ? draw_overlapped(job) : draw_in_sequence(job);
  failing_allocation().before_failure = -1;
  if (allocations != nullptr) *allocations = failing_allocation().made;
  Outcome outcome;
  outcome.ok = drawn.outcome.ok;
  outcome.out = drawn.outcome.reading_notes;
  outcome.encoding = drawn.outcome.encoding;
  outcome.err = drawn.outcome.err;
  if (outcome.ok) outcome.ok = render_document(&drawn.document, &outcome.pdf, &outcome.err);
  return outcome;
}

TEST(ReportPipelineMemory, AnAllocationFailingOnTheGuessChangesNothing) {
  std::string text =
      "\"関数\",\"ソース\",\"モジュール\",\"有効TP総数\",\"通過(計算対象)\",\"C0\","
      "\"分岐ルート/TP数\",\"通過分岐ルート/TP\",\"C1\"\r\n";
  for (int r = 0; r < 60; ++r) {
    const std::string n = std::to_string(r);
    text += "関数" + n + ",src" + std::to_string(r / 7) + ".c,部品" + std::to_string(r / 20) +
            (r % 13 == 0 ? ",X,X,0,X,X,0\r\n" : ",10,5,50.0,4,2,50.0\r\n");
  }
  TempFolder dir;
  RunSettings settings;
  settings.report_kind = ReportKind::source;
  settings.project_file_name = "engine.zlcprj";
  settings.export_csv_name = dir.write("engine.csv", encoded(text, "CP932"));
  const ReportJob job = report_job(settings, RunDates{"20261215", "2026/12/15"});

  const Outcome expected = draw(job, false);
  ASSERT_TRUE(expected.ok) << expected.err;
  // Every allocation of a clean overlapped run is made on the guess, which stands.
  long guess_allocations = 0;
  const Outcome clean = draw(job, true, -1, &guess_allocations);
  ASSERT_TRUE(clean.ok) << clean.err;
  ASSERT_GT(guess_allocations, 100);

  // The first allocations one by one, then a spread over the rest.
  const long step = guess_allocations / 200 + 1;
  for (long failing = 0; failing < guess_allocations; failing += failing < 50 ? 1 : step) {
    const Outcome outcome = draw(job, true, failing);
    SCOPED_TRACE("allocation " + std::to_string(failing) + " of " +
                 std::to_string(guess_allocations) + " failed");
    ASSERT_TRUE(outcome.ok) << outcome.err;
    EXPECT_EQ(outcome.out, expected.out);
    EXPECT_EQ(outcome.encoding, expected.encoding);
    EXPECT_TRUE(outcome.pdf == expected.pdf);
  }
}

}  // namespace
