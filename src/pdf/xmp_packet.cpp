#include "pdf/xmp_packet.h"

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

void append_property(std::string_view name, std::string_view value, std::string* out,
                     std::string_view indent = "   ") {
  *out += indent;
  *out += "<";
  *out += name;
  *out += '>';
  *out += xml_text(value);
  *out += "</";
  *out += name;
  *out += ">\n";
}

// The packet's start, its description of the document with the own namespace's properties
// among the others, and the description's end.
std::string packet_start(const XmpNamespace& own, const std::vector<XmpProperty>& properties) {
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
  xmp += own.prefix;
  xmp += "=\"";
  xmp += own.uri;
  xmp += "\">\n";
  for (const XmpProperty& property : properties) {
    append_property(property.name, property.value, &xmp);
  }
  xmp += "  </rdf:Description>\n";
  return xmp;
}

constexpr std::string_view PACKET_END =
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>\n";

// The PDF/A identification schema's namespace, and the extension schema container's with the
// namespaces of the value types it is made of.
constexpr std::string_view PDFA_IDENTIFICATION =
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
    "   <pdfaid:part>3</pdfaid:part>\n"
    "   <pdfaid:conformance>B</pdfaid:conformance>\n"
    "  </rdf:Description>\n";
constexpr std::string_view EXTENSION_START =
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
    "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
    "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
    "   <pdfaExtension:schemas>\n"
    "    <rdf:Bag>\n"
    "     <rdf:li rdf:parseType=\"Resource\">\n";
constexpr std::string_view EXTENSION_END =
    "       </rdf:Seq>\n"
    "      </pdfaSchema:property>\n"
    "     </rdf:li>\n"
    "    </rdf:Bag>\n"
    "   </pdfaExtension:schemas>\n"
    "  </rdf:Description>\n";
// The value type of every own property, and its category: written by the program.
constexpr std::string_view OWN_VALUE_TYPE = "Text";
constexpr std::string_view OWN_CATEGORY = "internal";

}  // namespace

std::string xmp_packet_text(const XmpNamespace& own, const std::vector<XmpProperty>& properties) {
  std::string xmp = packet_start(own, properties);
  xmp += PACKET_END;
  return xmp;
}

std::string pdfa_xmp_packet_text(const XmpNamespace& own, std::string_view schema,
                                 const std::vector<XmpProperty>& properties,
                                 const std::vector<XmpPropertyDescription>& described) {
  std::string xmp = packet_start(own, properties);
  xmp += PDFA_IDENTIFICATION;
  xmp += EXTENSION_START;
  constexpr std::string_view SCHEMA_INDENT = "      ";
  append_property("pdfaSchema:schema", schema, &xmp, SCHEMA_INDENT);
  append_property("pdfaSchema:namespaceURI", own.uri, &xmp, SCHEMA_INDENT);
  append_property("pdfaSchema:prefix", own.prefix, &xmp, SCHEMA_INDENT);
  xmp += "      <pdfaSchema:property>\n       <rdf:Seq>\n";
  constexpr std::string_view PROPERTY_INDENT = "         ";
  for (const XmpPropertyDescription& property : described) {
    xmp += "        <rdf:li rdf:parseType=\"Resource\">\n";
    append_property("pdfaProperty:name", property.name, &xmp, PROPERTY_INDENT);
    append_property("pdfaProperty:valueType", OWN_VALUE_TYPE, &xmp, PROPERTY_INDENT);
    append_property("pdfaProperty:category", OWN_CATEGORY, &xmp, PROPERTY_INDENT);
    append_property("pdfaProperty:description", property.description, &xmp, PROPERTY_INDENT);
    xmp += "        </rdf:li>\n";
  }
  xmp += EXTENSION_END;
  xmp += PACKET_END;
  return xmp;
}

