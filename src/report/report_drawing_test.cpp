#include "report/report_drawing.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <string>

#include "export/export_table_read.h"
#include "pdf/pdf_readback_test_util.h"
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
    ASSERT_TRUE(summarise_export(&table, kind, &summary, &err)) << err;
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
    EXPECT_EQ(read_back.getAllPages().size(), doc.page_objects.size());
    if (kind != ReportKind::exclusions_only) {
      EXPECT_GT(doc.page_objects.size(), 1u);  // the summary runs over pages
    }
  }
}

// A row too tall for its figures to show is found and named wherever it stands, in the kept
// module rows as in the source rows made from the records.
TEST(DrawReport, ARowTooTallForThePageIsNamedWhereverItStands) {
  const std::string long_name(100000, 'm');
  const struct {
    ReportKind kind;
    std::string rows;
    std::string name;  // how the message names the row's long name
  } cases[] = {
      {ReportKind::source,
       "f1,a.c,modA,1,1,100,1,1,100\nf2,b.c,modA,1,1,100,1,1,100\n"
       "f3," + long_name + ",modB,1,1,100,1,1,100\nf4,d.c,modC,1,1,100,1,1,100\n",
       "a source name of 100000 characters"},
      {ReportKind::module,
       "f1,a.c,modA,1,1,100,1,1,100\nf2,b.c,modB,1,1,100,1,1,100\n"
       "f3,c.c," + long_name + ",1,1,100,1,1,100\n",
       "a module name of 100000 characters"},
  };
  TempFolder folder(FolderRole::working);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ExportTable table;
    std::string err;
    ASSERT_TRUE(read_export_table(
        DecodedExport{"export.csv",
                      "Function,Source,Module,EffectiveTP,PassedTP,C0,Branch,PassedBranch,C1\n" +
                          c.rows},
        &table, &err))
        << err;
    ExportSummary summary;
    ASSERT_TRUE(summarise_export(&table, c.kind, &summary, &err)) << err;
    ReportDocument doc;
    ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
    EXPECT_FALSE(draw_report(&doc, c.kind, PageHeading{"2026/12/15", "engine.zlcprj"}, summary,
                             table.export_name, &err));
    EXPECT_TRUE(doc.page_objects.empty());
    EXPECT_NE(err.find("would print its figures below the page"), std::string::npos) << err;
    EXPECT_NE(err.find(c.name), std::string::npos) << err;
    EXPECT_TRUE(err.ends_with(", got \"" + long_name.substr(0, 40) + "\"")) << err;
  }
}

}  // namespace
