/*
 * Checks the waiting line's exact text, final newline included, for the two forms of folder: empty
 * for the working folder, and a path, which appears in quotes.
 */
#include "run/export_turn.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportTurn, TheWaitingLineNamesTheFolder) {
  const struct {
    const char* folder;
    const char* line;
  } cases[] = {
      {"", "covreport: waiting for another covreport run in this folder to finish with its "
           "export\n"},
      {"ci/out", "covreport: waiting for another covreport run in the folder \"ci/out\" to "
                 "finish with its export\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(waiting_line(c.folder), c.line) << c.folder;
}

}  // namespace
