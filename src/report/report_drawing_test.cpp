#include "report/report_drawing.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <string>

#include "export/export_table_read.h"
#include "report/pdf_readback_test_util.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

// A report rendered in memory is byte for byte the file saved from the same drawing, and has
// as many pages as were drawn.
TEST(DrawReport, RenderedBytesAreTheSavedReport) {
  std::string rows_csv = "Function,Source,Module,EffectiveTP,PassedTP,C0,Branch,PassedBranch,C1\n";
  for (int i = 0; i < 120; ++i) {
    const std::string n = std::to_string(i);
    rows_csv += "f" + n + ",s" + n + ".c,mod" + std::to_string(i % 70) + ",10,5,50.0,4,2,50.0\n";
  }
  rows_csv += "g,x.c,modX,X,X,X,X,X,X\n";
  TempFolder folder(FolderRole::working);
  for (ReportKind kind : {ReportKind::module, ReportKind::source, ReportKind::exclusions_only}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ExportTable table;
    std::string err;
    ASSERT_TRUE(read_export_table(DecodedExport{"export.csv", rows_csv}, &table, &err)) << err;
    ExportSummary summary;
    ASSERT_TRUE(summarise_export(table, kind, &summary, &err)) << err;
    ReportDocument doc;
    ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
    ASSERT_TRUE(draw_report(&doc, kind, PageHeading{"2026/12/15", "engine.zlcprj"}, summary,
                            table.export_name, &err))
        << err;
    std::string pdf;
    ASSERT_TRUE(render_document(&doc, &pdf, &err)) << err;
    ASSERT_TRUE(save_document(&doc, &err)) << err;
    EXPECT_EQ(pdf, read_file("report.pdf"));
    QPDF read_back;
    read_back.processMemoryFile("report", pdf.data(), pdf.size());
    EXPECT_EQ(read_back.getAllPages().size(), doc.page_count);
    if (kind != ReportKind::exclusions_only) {
      EXPECT_GT(doc.page_count, 1u);  // the summary runs over pages
    }
  }
}

}  // namespace
