// An XMP metadata packet, as a catalog's /Metadata stream carries it: one rdf:Description of
// the document, in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A property by its qualified name ("xmp:CreateDate") and its value in UTF-8.
struct XmpProperty {
  std::string name;
  std::string value;
};

// A namespace of the packet's own, beside xmp, pdf and dc: its prefix and its URI.
struct XmpNamespace {
  std::string_view prefix;
  std::string_view uri;
};

// The packet: the namespaces xmp, pdf, dc and `own` declared on the description, then each
// property in order, its value as XML character data (markup escaped; bytes that are not UTF-8
// and characters XML cannot hold as U+FFFD).
std::string xmp_packet_text(const XmpNamespace& own, const std::vector<XmpProperty>& properties);

// A property of the own namespace as a PDF/A extension schema describes it: its name without
// the prefix, and what it holds. Each is described as of value type Text and of category
// internal (the program writes it; no one enters it).
struct XmpPropertyDescription {
  std::string name;
  std::string description;
};

// The packet of a PDF/A-3B document: xmp_packet_text()'s description, then one identifying
// the file (pdfaid:part 3, pdfaid:conformance B) and one holding the extension schema, named
// `schema`, that describes the own namespace's properties as `described` lists them.
std::string pdfa_xmp_packet_text(const XmpNamespace& own, std::string_view schema,
                                 const std::vector<XmpProperty>& properties,
                                 const std::vector<XmpPropertyDescription>& described);
