#include "report/report_metadata.h"

#include <cstdint>

#include "base/utf8_text.h"

namespace {

// True for the characters XML 1.0 allows in a document.
bool allowed_in_xml(char32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// `text` as XML character data: markup escaped, and what XML cannot hold (bytes that are not
// UTF-8, which next_code_point() reads as U+FFFD, and control characters; a file name on Linux
// may have either) as U+FFFD.
std::string xml_text(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = next_code_point(text, &at);
    if (!allowed_in_xml(code)) code = 0xFFFD;
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':  // kept as a carriage return, which a parser would make a line feed
        out += "&#xD;";
        break;
      default:
        append_utf8(code, &out);
    }
  }
  return out;
}

void append_property(std::string_view name, std::string_view value, std::string* out) {
  *out += "   <";
  *out += name;
  *out += '>';
  *out += xml_text(value);
  *out += "</";
  *out += name;
  *out += ">\n";
}

}  // namespace

std::vector<ProvenanceFact> provenance_facts(const ReportProvenance& p) {
  return {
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
}

std::string xmp_packet(const ReportProvenance& provenance) {
  // The packet's begin attribute holds U+FEFF, in the packet's own encoding, UTF-8.
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\"\n"
      "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "    xmlns:";
  xmp += XMP_PREFIX;
  xmp += "=\"";
  xmp += XMP_NAMESPACE;
  xmp += "\">\n";
  append_property("xmp:CreateDate", provenance.xmp_date, &xmp);
  append_property("xmp:CreatorTool", provenance.producer, &xmp);
  append_property("pdf:Producer", provenance.producer, &xmp);
  append_property("dc:format", "application/pdf", &xmp);
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    append_property(std::string(XMP_PREFIX) + ":" + std::string(fact.xmp_property), fact.value,
                    &xmp);
  }
  xmp +=
      "  </rdf:Description>\n"
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>\n";
  return xmp;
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
