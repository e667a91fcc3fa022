/*
 * Renders the same table twice for each summary type, once into memory and once through make()
 * into a file, and compares the two byte for byte. QPDF then parses the in-memory bytes, so the
 * reported page count is checked against the document itself. The test works in a temporary folder
 * that it makes the working directory, and restores the old one at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <qpdf/QPDF.hh>

#include "export/export_reading.h"
#include "report/report_make.h"

namespace {

RunSettings settings_of(const std::string& kind) {
  RunSettings settings;
  settings.summary_type = kind;
  settings.project_file_name = "engine.zlcprj";
  settings.d = "20261215";
  settings.ymd = "2026/12/15";
  return settings;
}

// A report rendered in memory is byte for byte the file make() saves, and gives its page count.
TEST(RenderReport, SameBytesAsTheSavedReport) {
  std::string rows_csv = "Function,Source,Module,EffectiveTP,PassedTP,C0,Branch,PassedBranch,C1\n";
  for (int i = 0; i < 120; ++i) {
    const std::string n = std::to_string(i);
    // i % 70 gives 70 module names, 50 of them used twice, while all 120 source names differ.
    rows_csv += "f" + n + ",s" + n + ".c,mod" + std::to_string(i % 70) + ",10,5,50.0,4,2,50.0\n";
  }
  rows_csv += "g,x.c,modX,X,X,X,X,X,X\n";
  const auto folder = std::filesystem::temp_directory_path() / "covreport_render_test";
  // Clears what an earlier run may have left, so an old report can't be compared by mistake.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const char* kind : {"m", "s", "x"}) {
    SCOPED_TRACE(kind);
    const RunSettings settings = settings_of(kind);
    ExportTable table;
    std::string err;
    ASSERT_TRUE(read_export_table(DecodedExport{"export.csv", rows_csv}, &table, &err)) << err;
    std::string pdf;
    std::size_t pages = 0;
    ASSERT_TRUE(render_report(settings, table, &pdf, &pages, &err)) << err;
    ASSERT_TRUE(make(settings, table, &err)) << err;
    // Binary mode keeps line ends untranslated, which the byte comparison needs.
    std::ifstream saved(report_file_name(settings), std::ios::binary);
    EXPECT_EQ(pdf, std::string(std::istreambuf_iterator<char>(saved), {}));
    QPDF read_back;
    // QPDF reads from this buffer without copying it, so pdf must outlive read_back.
    read_back.processMemoryFile("report", pdf.data(), pdf.size());
    EXPECT_EQ(read_back.getAllPages().size(), pages);
    if (std::string(kind) != "x") {
      EXPECT_GT(pages, 1u);  // the summary runs over pages
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
