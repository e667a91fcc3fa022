/*
 * Compares whole packets, byte for byte, with expected literals, so a change of indentation,
 * element order or line ends in the builders fails here just as a wrong value does. The first test
 * covers the plain packet and the escaping of values, the second the longer PDF/A packet. Both
 * packets share their opening description and their closing lines, so a change to either shared
 * part has to be made in both literals. The tests share no state.
 */
#include "pdf/xmp_packet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The whole packet: the namespace of its own declared after the three standard ones, each
// property on its line in the order given, and every value as XML character data.
TEST(XmpPacket, PropertiesFollowTheNamespacesAsCharacterData) {
  // The name's literal is split after \x01 because a hex escape takes in every hex digit that
  // follows: unsplit, \x01f would be the single character 0x1F. \xFFg needs no split, as g is no
  // hex digit. The control character 0x01 and the stray byte 0xFF reach U+FFFD by different ways,
  // the first refused by XML, the second by the UTF-8 decoding.
  const std::string packet = xmp_packet_text(
      {"ex", "http://example.invalid/ns/"},
      {{"xmp:CreateDate", "2026-12-16T22:08:57+09:00"},
       {"ex:Name", "a&b <c> d\re\x01" "f\xFFg\tモ"},
       {"ex:Empty", ""}});
  // EF BF BD is U+FFFD in UTF-8, expected once for 0x01 and once for 0xFF, while the tab and the
  // Japanese letter pass unchanged. An empty value still gets a start and an end tag.
  EXPECT_EQ(packet,
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "    xmlns:ex=\"http://example.invalid/ns/\">\n"
            "   <xmp:CreateDate>2026-12-16T22:08:57+09:00</xmp:CreateDate>\n"
            "   <ex:Name>a&amp;b &lt;c&gt; d&#xD;e\xEF\xBF\xBD" "f\xEF\xBF\xBDg\tモ</ex:Name>\n"
            "   <ex:Empty></ex:Empty>\n"
            "  </rdf:Description>\n"
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>\n");
}

// A PDF/A-3B packet: the same description, then the identification and the extension schema
// describing the own properties, each with its escaped description, value type and category.
TEST(XmpPacket, PdfaPacketIdentifiesPartThreeBAndDescribesTheOwnProperties) {
  // Properties with values go by qualified name (ex:Name), described ones by bare name (Name).
  // Size is described without having a value, which shows that the two lists are written
  // independently.
  const std::string packet = pdfa_xmp_packet_text(
      {"ex", "http://example.invalid/ns/"}, "ex & co",
      {{"xmp:CreateDate", "2026-12-16T22:08:57+09:00"}, {"ex:Name", "n"}},
      {{"Name", "The <name>"}, {"Size", "In bytes"}});
  // The three descriptions are siblings with the same empty rdf:about, so they all speak of one
  // document. Each described property becomes one rdf:li of the sequence, in the order given.
  EXPECT_EQ(packet,
            "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "    xmlns:ex=\"http://example.invalid/ns/\">\n"
            "   <xmp:CreateDate>2026-12-16T22:08:57+09:00</xmp:CreateDate>\n"
            "   <ex:Name>n</ex:Name>\n"
            "  </rdf:Description>\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "   <pdfaid:part>3</pdfaid:part>\n"
            "   <pdfaid:conformance>B</pdfaid:conformance>\n"
            "  </rdf:Description>\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
            "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
            "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
            "   <pdfaExtension:schemas>\n"
            "    <rdf:Bag>\n"
            "     <rdf:li rdf:parseType=\"Resource\">\n"
            "      <pdfaSchema:schema>ex &amp; co</pdfaSchema:schema>\n"
            "      <pdfaSchema:namespaceURI>http://example.invalid/ns/</pdfaSchema:namespaceURI>\n"
            "      <pdfaSchema:prefix>ex</pdfaSchema:prefix>\n"
            "      <pdfaSchema:property>\n"
            "       <rdf:Seq>\n"
            "        <rdf:li rdf:parseType=\"Resource\">\n"
            "         <pdfaProperty:name>Name</pdfaProperty:name>\n"
            "         <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
            "         <pdfaProperty:category>internal</pdfaProperty:category>\n"
            "         <pdfaProperty:description>The &lt;name&gt;</pdfaProperty:description>\n"
            "        </rdf:li>\n"
            "        <rdf:li rdf:parseType=\"Resource\">\n"
            "         <pdfaProperty:name>Size</pdfaProperty:name>\n"
            "         <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
            "         <pdfaProperty:category>internal</pdfaProperty:category>\n"
            "         <pdfaProperty:description>In bytes</pdfaProperty:description>\n"
            "        </rdf:li>\n"
            "       </rdf:Seq>\n"
            "      </pdfaSchema:property>\n"
            "     </rdf:li>\n"
            "    </rdf:Bag>\n"
            "   </pdfaExtension:schemas>\n"
            "  </rdf:Description>\n"
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>\n");
}

}  // namespace
