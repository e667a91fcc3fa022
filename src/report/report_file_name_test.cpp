/*
 * Checks the whole returned name for each row of one table, so the order of project, kind,
 * analysis and date and the separators between them are pinned together. The rows also cover
 * unknown kinds and project names that are empty, carry folders or hold the extension twice.
 */
#include <gtest/gtest.h>

#include "report/report_make.h"

namespace {

TEST(ReportFileName, NamesTheProjectKindAnalysisAndDate) {
  const struct {
    const char* project;
    // Compared with its case: "m" yields "_coverage_mod_", while "M" falls through to the plain
    // "_coverage_".
    const char* kind;
    const char* analysis;
    const char* file;
  } cases[] = {
      {"engine.zlcprj", "m", "all", "engine_coverage_mod_all_20261215.pdf"},
      {"engine.zlcprj", "s", "multi", "engine_coverage_src_multi_20261215.pdf"},
      {"engine.zlcprj", "x", "all", "engine_coverage_all_20261215.pdf"},
      {"engine.zlcprj", "M", "all", "engine_coverage_all_20261215.pdf"},
      {"engine.ZLCPRJ", "m", "all", "engine.ZLCPRJ_coverage_mod_all_20261215.pdf"},
      {"a.zlcprj.zlcprj", "s", "all", "a_coverage_src_all_20261215.pdf"},
      // A removal that brings ".zlc" and "prj" together is not searched again.
      {"a.zlc.zlcprjprj", "s", "all", "a.zlcprj_coverage_src_all_20261215.pdf"},
      {"zlcprjdemo.zlcprj", "s", "all", "zlcprjdemo_coverage_src_all_20261215.pdf"},
      {"dir/sub/engine.zlcprj", "m", "all", "dir/sub/engine_coverage_mod_all_20261215.pdf"},
      {"", "s", "all", "_coverage_src_all_20261215.pdf"},
  };
  for (const auto& c : cases) {
    RunSettings settings;
    settings.project_file_name = c.project;
    settings.summary_type = c.kind;
    settings.analyze_type = c.analysis;
    settings.d = "20261215";
    // A mismatch does not end the loop, so the message names the row that failed.
    EXPECT_EQ(report_file_name(settings), c.file) << c.project << " " << c.kind;
  }
}

}  // namespace
