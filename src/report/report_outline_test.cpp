#include "report/report_outline.h"

#include <gtest/gtest.h>

#include "export/export_table_read.h"
#include "summary/summarise_export.h"
#include "summary/summary_rows.h"

namespace {

constexpr const char* HEADER =
    "Function,Source,Module,EffectiveTP,PassedTP,C0,Branch,PassedBranch,C1\n";

// ModA's sources a.c and b.c, rows without module among the rest, a further row of ModA's a.c
// after ModB, and excluded rows whose modules come back after others.
constexpr const char* ROWS =
    "f1,a.c,ModA,1,1,100,1,1,100\n"
    "f2,b.c,ModA,1,1,100,X,X,X\n"
    "f3,c.c,,X,1,0,1,1,100\n"
    "f4,a.c,ModB,1,1,100,1,1,100\n"
    "f5,d.c,,1,1,100,1,1,100\n"
    "f6,a.c,ModA,X,X,X,X,X,X\n"
    "f7,e.c,ModC,1,1,100,1,1,100\n"
    "f8,b.c,ModB,1,1,100,1,1,100\n"
    "f9,b.c,ModB,X,1,0,1,1,100\n";

std::vector<std::pair<std::string, std::size_t>> listed(const std::vector<ModuleStart>& starts) {
  std::vector<std::pair<std::string, std::size_t>> shown;
  for (const ModuleStart& start : starts) shown.emplace_back(start.title, start.first_row);
  return shown;
}

ExportSummary summarised(ReportKind kind, ExportTable* table) {
  ExportSummary summary;
  std::string err;
  EXPECT_TRUE(read_export_table(DecodedExport{"export.csv", std::string(HEADER) + ROWS}, table,
                                &err))
      << err;
  EXPECT_TRUE(summarise_export(table, kind, &summary, &err)) << err;
  return summary;
}

// The summary rows as the report draws them: a source report's made from the records.
CellRows drawn_rows(ReportKind kind, const ExportSummary& summary) {
  if (kind != ReportKind::source) return summary.summary_rows;
  CellRows rows;
  SourceRowCursor cursor;
  while (append_source_row(summary.walk, &cursor, &rows)) {
  }
  return rows;
}

TEST(ModuleStarts, SummaryModulesStartWhereTheirFirstRowIs) {
  using Starts = std::vector<std::pair<std::string, std::size_t>>;
  const struct {
    ReportKind kind;
    Starts starts;
  } cases[] = {
      {ReportKind::module, {{"ModA", 0}, {"ModB", 1}, {"ModC", 2}, {"-", 3}}},
      // ModA has two source rows, ModB two, ModC one; then the two rows without module.
      {ReportKind::source, {{"ModA", 0}, {"ModB", 2}, {"ModC", 4}, {"-", 5}}},
      {ReportKind::exclusions_only, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ExportTable table;
    const ExportSummary summary = summarised(c.kind, &table);
    const std::vector<ModuleStart> starts = summary_module_starts(c.kind, summary.walk);
    EXPECT_EQ(listed(starts), c.starts);
    // Each start is the row that shows its module.
    const CellRows rows = drawn_rows(c.kind, summary);
    for (const ModuleStart& start : starts) {
      ASSERT_LT(start.first_row, row_count(rows));
      EXPECT_EQ(display_text(row_cells(rows, start.first_row)[0]), start.title);
    }
  }
}

TEST(ModuleStarts, ExclusionModulesStartAtTheirFirstRowAndRowsWithoutModuleAreOne) {
  ExportTable table;
  const ExportSummary summary = summarised(ReportKind::source, &table);
  // Excluded: f2 (ModA), f3 (none), f6 (ModA), f9 (ModB).
  EXPECT_EQ(listed(exclusion_module_starts(summary.walk.exclusion_rows)),
            (std::vector<std::pair<std::string, std::size_t>>{{"ModA", 0}, {"-", 1}, {"ModB", 3}}));
  EXPECT_TRUE(exclusion_module_starts({}).empty());
}

}  // namespace
