/*
 * Turns one ReportProvenance into the two forms a PDF carries it in, document information entries
 * and an XMP packet. provenance_facts() is the single list both are built from, so a fact added
 * there reaches the information, the packet and the PDF/A extension schema together.
 * set_document_provenance() drives this and takes the kind of packet from the document, whose
 * conformance must therefore be set before the call. The fonts travel as one text value, which
 * fonts_from_text() can split into its fields again.
 */
#include "report/report_metadata.h"

#include "pdf/xmp_packet.h"

// An empty list gives an empty text, which fonts_from_text() reads back as no fonts.
std::string fonts_text(const std::vector<FontProvenance>& fonts) {
  std::string text;
  for (const FontProvenance& font : fonts) {
    if (!text.empty()) text += "; ";
    text += font.family + " (" + font.file_name;
    // The first face is left unmarked, so a face number in the text is never 0. Face 1 of
    // "msgothic#2.ttc" is written "msgothic#2.ttc#1".
    if (font.face != 0) text += "#" + std::to_string(font.face);
    text += ", SHA-256 " + font.sha256 + ")";
  }
  return text;
}

// Takes one font off the front of the text per round. On false, *fonts keeps the entries read
// before the broken one, so its content counts only when the result is true.
bool fonts_from_text(std::string_view text, std::vector<FontProvenance>* fonts) {
  constexpr std::string_view SHA256 = ", SHA-256 ";
  fonts->clear();
  while (!text.empty()) {
    // "FAMILY (FILE[#N], SHA-256 HEX)", then "; " before the next.
    // A family may hold " (" itself: the file's name is the last before the digest.
    const std::size_t digest = text.find(SHA256);
    const std::size_t open = text.rfind(" (", digest);
    // Searched from the digest on, so a ")" in the family or the file's name does not end the
    // entry early.
    const std::size_t close = text.find(')', digest);
    // Checked before the positions are used in the length arithmetic below.
    if (open == std::string_view::npos || digest == std::string_view::npos ||
        close == std::string_view::npos) {
      return false;
    }
    // In "Gothic (old) (msgothic#2.ttc#1, SHA-256 cd34)" open is 12, digest 30 and close 44: the
    // family is the first 12 characters, the file's name the 16 from 14, and the hash the 4 from
    // 40.
    FontProvenance font{
        .family = std::string(text.substr(0, open)),
        .file_name = std::string(text.substr(open + 2, digest - open - 2)),
        .face = 0,
        .sha256 = std::string(text.substr(digest + SHA256.size(), close - digest - SHA256.size()))};
    // A face other than the first follows its file's name after "#".
    const std::size_t mark = font.file_name.rfind('#');
    // Only digits up to the end count as a face: the "#" in "msgothic#2.ttc" stays part of the
    // name. A "#" with nothing after it is left alone too, since std::stoul throws on an empty
    // string.
    if (mark != std::string::npos && mark + 1 < font.file_name.size() &&
        font.file_name.find_first_not_of("0123456789", mark + 1) == std::string::npos) {
      font.face = static_cast<unsigned>(std::stoul(font.file_name.substr(mark + 1)));
      // fonts_text() never writes "#0", so such an ending belongs to the name and is kept.
      if (font.face != 0) font.file_name.resize(mark);
    }
    fonts->push_back(std::move(font));
    text.remove_prefix(close + 1);
    if (text.empty()) break;
    // "A (a.ttf, SHA-256 1) B" leaves " B" here and is refused.
    if (!text.starts_with("; ")) return false;
    text.remove_prefix(2);
  }
  return true;
}

// The keys, property names and descriptions are views of string literals and outlive the call; the
// values are copies. Each key must be its property's name after a slash, and each description must
// differ from the others, as the tests check.
std::vector<ProvenanceFact> provenance_facts(const ReportProvenance& p) {
  std::vector<ProvenanceFact> facts = {
      {"/ExportFileName", "ExportFileName", p.export_file_name,
       "The file name of the coverage export the report was made from, without its folders"},
      {"/ExportFileSizeBytes", "ExportFileSizeBytes", p.export_size,
       "The size of the coverage export in bytes"},
      {"/ExportFileSHA256", "ExportFileSHA256", p.export_sha256,
       "The SHA-256 of exactly the bytes of the coverage export read, in lower-case hexadecimal"},
      {"/ExportFileEncoding", "ExportFileEncoding", p.export_encoding,
       "The character encoding the coverage export was decoded as"},
      {"/ExportDataRows", "ExportDataRows", p.export_data_rows,
       "The number of data rows of the coverage export, its header not counted"},
      {"/ProjectFileName", "ProjectFileName", p.project_file_name,
       "The coverage tool's project file the report names, without its folders"},
      {"/ReportOptions", "ReportOptions", p.options,
       "The options the report was made with that decide its bytes (--attach-export, "
       "--embed-font, --font and the font's file name, --pdfa), or nothing"},
      {"/ReportKind", "ReportKind", p.report_kind,
       "The kind of report: module, source or exclusions only"},
      {"/AnalysisKind", "AnalysisKind", p.analysis,
       "The analysis run before the export: all, multiple or none"},
      {"/TotalEffectiveTestPoints", "TotalEffectiveTestPoints", p.effective_tp,
       "The whole project's effective test points, or \"undefined: \" and the reason"},
      {"/TotalPassedTestPoints", "TotalPassedTestPoints", p.passed_tp,
       "The whole project's passed test points, or \"undefined: \" and the reason"},
      {"/TotalBranchRoutes", "TotalBranchRoutes", p.branch_routes,
       "The whole project's branch routes, or \"undefined: \" and the reason"},
      {"/TotalPassedBranchRoutes", "TotalPassedBranchRoutes", p.passed_branch_routes,
       "The whole project's passed branch routes, or \"undefined: \" and the reason"},
      {"/TotalStatementCoverageC0", "TotalStatementCoverageC0", p.c0,
       "The whole project's statement coverage (C0) in percent, or \"undefined: \" and the reason"},
      {"/TotalBranchCoverageC1", "TotalBranchCoverageC1", p.c1,
       "The whole project's branch coverage (C1) in percent, or \"undefined: \" and the reason"},
  };
  // Left out rather than stated as empty, so the list has 15 facts without fonts and conformance
  // and up to 17 with them.
  if (!p.fonts.empty()) {
    facts.push_back({"/EmbeddedFonts", "EmbeddedFonts", fonts_text(p.fonts),
                     "The fonts the text is drawn with, in the order characters are looked for "
                     "in them: each family, its file's name and the file's SHA-256"});
  }
  if (!p.conformance.empty()) {
    facts.push_back({"/Conformance", "Conformance", p.conformance,
                     "The standard the report was asked to meet beyond PDF: PDF/A-3b"});
  }
  return facts;
}

std::string xmp_packet(const ReportProvenance& provenance, Conformance conformance) {
  std::vector<XmpProperty> properties = {{"xmp:CreateDate", provenance.xmp_date},
                                         {"xmp:CreatorTool", provenance.producer},
                                         {"pdf:Producer", provenance.producer},
                                         {"dc:format", "application/pdf"}};
  std::vector<XmpPropertyDescription> described;
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    // The property carries the prefix, as in "covreport:ExportFileName", while its description
    // below names it without.
    properties.push_back(
        {std::string(XMP_PREFIX) + ":" + std::string(fact.xmp_property), fact.value});
    described.push_back({std::string(fact.xmp_property), std::string(fact.description)});
  }
  const XmpNamespace own{XMP_PREFIX, XMP_NAMESPACE};
  // Only the PDF/A packet takes the descriptions; the plain one holds the same properties without
  // a schema.
  if (conformance == Conformance::pdfa_3b) {
    return pdfa_xmp_packet_text(own, XMP_SCHEMA_NAME, properties, described);
  }
  return xmp_packet_text(own, properties);
}

// The metadata is written only after the information has succeeded, so *err tells of the first
// step that failed.
bool set_document_provenance(ReportDocument* doc, const ReportProvenance& provenance,
                             std::string* err) {
  // The date is given here in PDF's own form; the packet takes the same moment from xmp_date, in
  // the form XMP uses.
  std::vector<InfoEntry> entries = {{"/Producer", provenance.producer},
                                    {"/CreationDate", provenance.pdf_date}};
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    entries.push_back({std::string(fact.info_key), fact.value});
  }
  return set_document_information(doc, entries, err) &&
         set_document_metadata(doc, xmp_packet(provenance, doc->conformance), err);
}
