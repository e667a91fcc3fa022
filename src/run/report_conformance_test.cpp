// A PDF/A-3b report, with and without the export attached, read back clause by clause: QPDF
// reads the file and an XML parser its metadata, as veraPDF's PDF/A-3B profile tests each
// clause. The plain report, made from the same export, breaks exactly the clauses the setting
// is there for, so that each check is seen to fail where the file does not conform.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <chrono>
#include <map>
#include <string>
#include <tuple>

#include "pdf/pdfa_clauses_test_util.h"
#include "run/report_pipeline.h"
#include "run/font_files.h"
#include "run/run_clock.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

enum class Made { plain, pdfa, pdfa_attached };

// The report of the bundled sample export, made as `made` says, its bytes.
std::string report_of_sample(Made made) {
  const TempFolder folder(FolderRole::working);
  folder.write("sample.csv", read_file(SAMPLE_EXPORT));
  RunSettings settings;
  settings.project_file_name = "sample.zlcprj";
  settings.export_csv_name = "sample.csv";
  settings.attach_export = made == Made::pdfa_attached;
  // As a run with --pdfa makes it: drawn with the bundled fonts embedded.
  std::shared_ptr<const FontList> fonts;
  if (made != Made::plain) {
    settings.pdfa = true;
    settings.embed_font = true;
    std::vector<FontSource> sources;
    std::string err;
    EXPECT_TRUE(font_sources(settings, &sources, &err) && open_font_list(sources, &fonts, &err))
        << err;
  }
  const ReportJob job = report_job(
      settings, jst_dates(std::chrono::sys_seconds{std::chrono::seconds{1797336000}}), fonts);
  const ReportOutcome outcome = write_report(job);
  EXPECT_TRUE(outcome.ok) << outcome.err;
  return read_file(job.report_path);
}

// Made once for all the clauses.
PdfaFile& report(Made made) {
  static std::map<Made, PdfaFile> reports;
  auto found = reports.find(made);
  if (found == reports.end()) {
    found = reports.emplace(made, read_pdfa_file(report_of_sample(made))).first;
  }
  return found->second;
}

class PdfA3bClause : public testing::TestWithParam<std::tuple<PdfaClause, Made>> {};

TEST_P(PdfA3bClause, Holds) {
  const auto& [clause, made] = GetParam();
  SCOPED_TRACE(clause.rule);
  EXPECT_EQ(pdfa_clause_failure(clause.id, report(made)), "");
}

std::string clause_test_name(const testing::TestParamInfo<std::tuple<PdfaClause, Made>>& info) {
  std::string name = "Clause_" + std::string(std::get<0>(info.param).id);
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return name + (std::get<1>(info.param) == Made::pdfa_attached ? "_ExportAttached" : "");
}

INSTANTIATE_TEST_SUITE_P(Report, PdfA3bClause,
                         testing::Combine(testing::ValuesIn(pdfa_clauses()),
                                          testing::Values(Made::pdfa, Made::pdfa_attached)),
                         clause_test_name);

// The plain report as it has always been: what each check finds wrong with it.
TEST(PdfA3bClauses, ThePlainReportBreaksTheClausesTheSettingMeets) {
  const std::map<std::string_view, std::string> broken = {
      {"6.1.7.1", "no end of line then endstream after /Length bytes at offset 15"},
      {"6.2.3", "no /OutputIntents"},
      {"6.2.4.3", "DeviceRGB without an RGB output intent"},
      {"6.6.2.3.1",
       "property http://covreport.invalid/ns/provenance/1.0/ ExportFileName neither predefined "
       "nor described"},
      {"6.6.2.3.3", "no extension schema"},
      {"6.6.3", "/Title \"\" has no XMP counterpart"},
      {"6.6.4", "pdfaid:part "},
  };
  for (const PdfaClause& clause : pdfa_clauses()) {
    const auto expected = broken.find(clause.id);
    EXPECT_EQ(pdfa_clause_failure(clause.id, report(Made::plain)),
              expected == broken.end() ? "" : expected->second)
        << clause.id;
  }
}

// The export rides along as the document's source file, as PDF/A-3 lets it: named in the
// catalog's /AF, its relationship, MIME type, size and date given.
TEST(PdfA3bClauses, TheAttachedExportIsTheDocumentsAssociatedSource) {
  QPDF& pdf = *report(Made::pdfa_attached).pdf;
  QPDFObjectHandle files = pdf.getRoot().getKey("/AF");
  ASSERT_TRUE(files.isArray());
  ASSERT_EQ(files.getArrayNItems(), 1);
  QPDFObjectHandle spec = files.getArrayItem(0);
  EXPECT_EQ(spec.getKey("/AFRelationship").getName(), "/Source");
  EXPECT_EQ(spec.getKey("/F").getUTF8Value(), "sample.csv");
  EXPECT_EQ(spec.getKey("/UF").getUTF8Value(), "sample.csv");
  QPDFObjectHandle data = spec.getKey("/EF").getKey("/F");
  EXPECT_EQ(data.getDict().getKey("/Subtype").getName(), "/text/csv");
  EXPECT_EQ(data.getDict().getKey("/Params").getKey("/Size").getIntValue(),
            static_cast<long long>(read_file(SAMPLE_EXPORT).size()));
  EXPECT_TRUE(data.getDict().getKey("/Params").getKey("/ModDate").isString());
  EXPECT_EQ(stream_bytes(data, qpdf_dl_all), read_file(SAMPLE_EXPORT));
  EXPECT_FALSE(report(Made::pdfa).pdf->getRoot().hasKey("/AF"));
}

}  // namespace
