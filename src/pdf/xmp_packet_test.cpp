#include "pdf/xmp_packet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The whole packet: the namespace of its own declared after the three standard ones, each
// property on its line in the order given, and every value as XML character data.
TEST(XmpPacket, PropertiesFollowTheNamespacesAsCharacterData) {
  const std::string packet = xmp_packet_text(
      {"ex", "http://example.invalid/ns/"},
      {{"xmp:CreateDate", "2026-12-16T22:08:57+09:00"},
       {"ex:Name", "a&b <c> d\re\x01" "f\xFFg\tモ"},
       {"ex:Empty", ""}});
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

}  // namespace
