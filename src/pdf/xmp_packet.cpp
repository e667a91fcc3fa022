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

std::string xmp_packet_text(const XmpNamespace& own, const std::vector<XmpProperty>& properties) {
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
  xmp +=
      "  </rdf:Description>\n"
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"w\"?>\n";
  return xmp;
}
