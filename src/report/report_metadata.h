// What a report states of where it came from, invisible on its pages: in its document
// information (what a viewer's document properties show) and, the same facts, in an XMP
// metadata packet on the catalog (what document systems read).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_document.h"

// An embedded font as the provenance names it: enough to find the same file again and make
// the same bytes with it.
struct FontProvenance {
  std::string family;
  std::string file_name;  // without its folders
  unsigned face = 0;      // within a collection
  std::string sha256;     // of the whole file, lower-case hexadecimal
};

struct ReportProvenance {
  std::string producer;       // "covreport 1.0.0": /Producer, xmp:CreatorTool, pdf:Producer
  std::string pdf_date;       // "D:20261216220857+09'00'": /CreationDate
  std::string xmp_date;       // "2026-12-16T22:08:57+09:00": xmp:CreateDate
  std::string export_file_name;  // the export's name, without its folders
  std::string export_size;       // in bytes
  std::string export_sha256;     // of exactly the bytes read, lower-case hexadecimal
  std::string export_encoding;   // the encoding the bytes were decoded as
  std::string export_data_rows;  // the data rows read, the header not counted
  std::string project_file_name;  // the project the pages name, "engine.zlcprj"
  // The options that decide the report's bytes, as given: "--attach-export", "--embed-font",
  // "--font FILE" (its name without folders) and "--pdfa", in that order, joined by blanks;
  // empty for none.
  std::string options;
  std::string report_kind;       // "module", "source" or "exclusions only"
  std::string analysis;          // "all", "multiple" or "none"
  // The whole project's totals as a module row over every record shows them, or each
  // "undefined: " and the reason.
  std::string effective_tp;
  std::string passed_tp;
  std::string branch_routes;
  std::string passed_branch_routes;
  std::string c0;
  std::string c1;
  // How the report was drawn, where it was not drawn in the named font: the embedded fonts in
  // drawing order, and the conformance asked for ("PDF/A-3b"); empty otherwise, and then not
  // stated in the document at all.
  std::vector<FontProvenance> fonts{};
  std::string conformance{};
};

// One fact of the provenance under both its names.
struct ProvenanceFact {
  std::string_view info_key;      // in the document information, with its slash
  std::string_view xmp_property;  // in the XMP packet, in covreport's namespace
  std::string value;
  // What it holds, as a PDF/A packet's extension schema describes the property to a reader.
  std::string_view description;
};

// covreport's own XMP namespace and the prefix it is written with, and the name a PDF/A
// packet's extension schema gives it.
inline constexpr std::string_view XMP_NAMESPACE = "http://covreport.invalid/ns/provenance/1.0/";
inline constexpr std::string_view XMP_PREFIX = "covreport";
inline constexpr std::string_view XMP_SCHEMA_NAME = "covreport provenance";

// The fonts as one text: "FAMILY (FILE, SHA-256 HEX)" each, FILE followed by "#N" for a face
// N other than the first, joined by "; ".
std::string fonts_text(const std::vector<FontProvenance>& fonts);

// The fonts a text fonts_text() wrote names, read back; false where it is not such a text.
bool fonts_from_text(std::string_view text, std::vector<FontProvenance>* fonts);

// The facts of covreport's own keys, in the order docs/provenance-and-json.md lists them.
std::vector<ProvenanceFact> provenance_facts(const ReportProvenance& provenance);

// The XMP packet: xmp:CreateDate, xmp:CreatorTool, pdf:Producer, dc:format and the facts; for
// a PDF/A document, also what identifies it as PDF/A-3B and the extension schema describing
// every fact's property.
std::string xmp_packet(const ReportProvenance& provenance,
                       Conformance conformance = Conformance::none);

// Writes the provenance into the document, as its conformance asks: its information and its
// metadata stream. Returns false with a message when memory runs out.
bool set_document_provenance(ReportDocument* doc, const ReportProvenance& provenance,
                             std::string* err);
