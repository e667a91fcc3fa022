/*
 * Pins down exact output strings for report naming and for the text replacement. Each row of the
 * table goes through the command line's own kind parsing before the name is built, so a change in
 * either step shows up here.
 */
#include "run/file_names.h"

#include <gtest/gtest.h>

#include "run/command_line.h"

namespace {

TEST(ReportFileName, NamesTheProjectKindAnalysisAndDate) {
  const struct {
    const char* project;
    // Matched by case: "M" gives the same plain "_coverage_" as "x", not "_coverage_mod_".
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
    settings.report_kind = report_kind_from_argument(c.kind);
    // Wrapped in std::string so that == compares characters, not pointers.
    settings.analysis =
        std::string(c.analysis) == "multi" ? AnalysisKind::multiple : AnalysisKind::whole;
    // Only the first date reaches the name; the second has slashes, which would split it into
    // folders.
    EXPECT_EQ(report_file_name(settings, RunDates{"20261215", "2026/12/15"}), c.file)
        << c.project << " " << c.kind;
  }
}

TEST(FileNames, ReplaceAllScansOnceLeftToRight) {
  EXPECT_EQ(replace_all("a.zlcprj.zlcprj", "zlcprj", "csv"), "a.csv.csv");
  // The match at offset 3 goes, leaving "zlc" and "prj" to join up; repeating until no match was
  // left would give "".
  EXPECT_EQ(replace_all("zlczlcprjprj", "zlcprj", ""), "zlcprj");
  EXPECT_EQ(replace_all("abc", "zlcprj", "csv"), "abc");
  EXPECT_EQ(replace_all("", "zlcprj", "csv"), "");
}

}  // namespace
