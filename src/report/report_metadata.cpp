#include "report/report_metadata.h"

#include "pdf/xmp_packet.h"

std::string fonts_text(const std::vector<FontProvenance>& fonts) {
  std::string text;
  for (const FontProvenance& font : fonts) {
    if (!text.empty()) text += "; ";
    text += font.family + " (" + font.file_name;
    if (font.face != 0) text += "#" + std::to_string(font.face);
    text += ", SHA-256 " + font.sha256 + ")";
  }
  return text;
}

std::vector<ProvenanceFact> provenance_facts(const ReportProvenance& p) {
  std::vector<ProvenanceFact> facts = {
      {"/ExportFileName", "ExportFileName", p.export_file_name},
      {"/ExportFileSizeBytes", "ExportFileSizeBytes", p.export_size},
      {"/ExportFileSHA256", "ExportFileSHA256", p.export_sha256},
      {"/ExportFileEncoding", "ExportFileEncoding", p.export_encoding},
      {"/ExportDataRows", "ExportDataRows", p.export_data_rows},
      {"/ReportKind", "ReportKind", p.report_kind},
      {"/AnalysisKind", "AnalysisKind", p.analysis},
      {"/TotalEffectiveTestPoints", "TotalEffectiveTestPoints", p.effective_tp},
      {"/TotalPassedTestPoints", "TotalPassedTestPoints", p.passed_tp},
      {"/TotalBranchRoutes", "TotalBranchRoutes", p.branch_routes},
      {"/TotalPassedBranchRoutes", "TotalPassedBranchRoutes", p.passed_branch_routes},
      {"/TotalStatementCoverageC0", "TotalStatementCoverageC0", p.c0},
      {"/TotalBranchCoverageC1", "TotalBranchCoverageC1", p.c1},
  };
  if (!p.fonts.empty()) facts.push_back({"/EmbeddedFonts", "EmbeddedFonts", fonts_text(p.fonts)});
  if (!p.conformance.empty()) facts.push_back({"/Conformance", "Conformance", p.conformance});
  return facts;
}

std::string xmp_packet(const ReportProvenance& provenance) {
  std::vector<XmpProperty> properties = {{"xmp:CreateDate", provenance.xmp_date},
                                         {"xmp:CreatorTool", provenance.producer},
                                         {"pdf:Producer", provenance.producer},
                                         {"dc:format", "application/pdf"}};
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    properties.push_back(
        {std::string(XMP_PREFIX) + ":" + std::string(fact.xmp_property), fact.value});
  }
  return xmp_packet_text({XMP_PREFIX, XMP_NAMESPACE}, properties);
}

bool set_document_provenance(ReportDocument* doc, const ReportProvenance& provenance,
                             std::string* err) {
  std::vector<InfoEntry> entries = {{"/Producer", provenance.producer},
                                    {"/CreationDate", provenance.pdf_date}};
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    entries.push_back({std::string(fact.info_key), fact.value});
  }
  return set_document_information(doc, entries, err) &&
         set_document_metadata(doc, xmp_packet(provenance), err);
}
