#include "report/report_metadata.h"
#include "pdf/document_pages.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <set>

namespace {

ReportProvenance provenance_named(std::string name) {
  return ReportProvenance{.producer = "covreport 9.9",
                          .pdf_date = "D:20261215213456+09'00'",
                          .xmp_date = "2026-12-15T21:34:56+09:00",
                          .export_file_name = std::move(name),
                          .export_size = "12",
                          .export_sha256 = "ab01",
                          .export_encoding = "CP932",
                          .export_data_rows = "3",
                          .project_file_name = "engine.zlcprj",
                          .options = "--attach-export",
                          .report_kind = "module",
                          .analysis = "all",
                          .effective_tp = "1",
                          .passed_tp = "2",
                          .branch_routes = "3",
                          .passed_branch_routes = "4",
                          .c0 = "200.0",
                          .c1 = "133.3"};
}

// Markup is escaped, and what XML cannot hold (bytes that are not UTF-8, control characters,
// surrogates written as UTF-8) becomes U+FFFD; tabs, line feeds and other characters stay.
TEST(ReportMetadata, PacketTextIsWellFormedXml) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"engine.csv", "engine.csv"},
      {"R&D <試験>\".csv", "R&amp;D &lt;試験&gt;\".csv"},
      {"a\tb\nc\rd", "a\tb\nc&#xD;d"},
      {"bad\xff\x01\x7f.csv", "bad" + R + R + "\x7f.csv"},
      // A surrogate, beyond U+10FFFF, overlong: no byte of them starts a sequence that could
      // be well formed, so each is refused on its own.
      {"\xED\xA0\x80\xF4\x90\x80\x80\xC0\xAF", R + R + R + R + R + R + R + R + R},
      {"\xE6\x97", R},             // cut short: one ill-formed sequence
      {"😀\xEF\xBF\xBE", "😀" + R},  // U+FFFE
  };
  for (const auto& c : cases) {
    const std::string packet = xmp_packet(provenance_named(c.name));
    EXPECT_NE(packet.find("<covreport:ExportFileName>" + c.written + "</covreport:ExportFileName>"),
              std::string::npos)
        << c.name;
  }
}

// The fonts' text reads back as the fonts it was written from, a face after "#" and a family
// holding " (" among them; what is not such a text is refused.
TEST(ReportMetadata, FontsTextReadsBackAsItsFonts) {
  const std::vector<FontProvenance> fonts = {
      {.family = "Noto Sans CJK JP",
       .file_name = "NotoSansCJK-Regular.ttc",
       .face = 0,
       .sha256 = "ab12"},
      {.family = "Gothic (old)", .file_name = "msgothic#2.ttc", .face = 1, .sha256 = "cd34"},
      {.family = "Noto Sans", .file_name = "NotoSans-Regular.ttf", .face = 0, .sha256 = "ef56"},
  };
  const std::string text = fonts_text(fonts);
  EXPECT_EQ(text,
            "Noto Sans CJK JP (NotoSansCJK-Regular.ttc, SHA-256 ab12); Gothic (old) "
            "(msgothic#2.ttc#1, SHA-256 cd34); Noto Sans (NotoSans-Regular.ttf, SHA-256 ef56)");
  std::vector<FontProvenance> read;
  ASSERT_TRUE(fonts_from_text(text, &read));
  ASSERT_EQ(read.size(), fonts.size());
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(read[i].family, fonts[i].family);
    EXPECT_EQ(read[i].file_name, fonts[i].file_name);
    EXPECT_EQ(read[i].face, fonts[i].face);
    EXPECT_EQ(read[i].sha256, fonts[i].sha256);
  }
  for (const char* broken :
       {"Noto Sans", "Noto Sans (a.ttf, SHA-256 ab", "A (a.ttf, SHA-256 1) B"}) {
    EXPECT_FALSE(fonts_from_text(broken, &read)) << broken;
  }
}

// Each fact has a key and a property of its own, the one spelt as the other.
TEST(ReportMetadata, EveryFactHasNamesOfItsOwn) {
  std::set<std::string_view> keys;
  const std::vector<ProvenanceFact> facts = provenance_facts(provenance_named("e.csv"));
  for (const ProvenanceFact& fact : facts) {
    std::string key = "/";
    key += fact.xmp_property;
    EXPECT_EQ(fact.info_key, key);
    EXPECT_TRUE(keys.insert(fact.xmp_property).second) << fact.xmp_property;
  }
  EXPECT_EQ(facts.size(), 15u);
}

// Under PDF/A the packet's extension schema describes every covreport property it holds, each
// once and with a description of its own, so that a property added without one is caught; the
// plain packet has neither the schema nor the identification.
TEST(ReportMetadata, ThePdfaPacketDescribesEveryOwnProperty) {
  const ReportProvenance provenance = provenance_named("e.csv");
  const std::string packet = xmp_packet(provenance, Conformance::pdfa_3b);
  std::set<std::string> written;
  for (std::size_t at = packet.find("<covreport:"); at != std::string::npos;
       at = packet.find("<covreport:", at + 1)) {
    written.insert(packet.substr(at + 11, packet.find('>', at) - at - 11));
  }
  std::set<std::string> described;
  std::set<std::string_view> descriptions;
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    const std::string name = "<pdfaProperty:name>" + std::string(fact.xmp_property) + "<";
    EXPECT_EQ(packet.find(name), packet.rfind(name)) << fact.xmp_property;
    if (packet.find(name) != std::string::npos) described.insert(std::string(fact.xmp_property));
    EXPECT_FALSE(fact.description.empty()) << fact.xmp_property;
    EXPECT_TRUE(descriptions.insert(fact.description).second) << fact.xmp_property;
  }
  EXPECT_EQ(written, described);
  EXPECT_EQ(written.size(), 15u);
  EXPECT_NE(packet.find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
  const std::string plain = xmp_packet(provenance);
  EXPECT_EQ(plain.find("pdfa"), std::string::npos);
  EXPECT_EQ(packet.substr(0, packet.find("  <rdf:Description rdf:about=\"\"\n    xmlns:pdfaid")),
            plain.substr(0, plain.find(" </rdf:RDF>")));
}

// Read back by QPDF: the information holds every fact as a text string (UTF-16 where it must),
// Author, Title and Subject stay empty, and the catalog's metadata stream is the packet,
// uncompressed.
TEST(ReportMetadata, TheDocumentCarriesBothAndQpdfReadsThem) {
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
  const ReportProvenance provenance = provenance_named("エンジン制御.csv");
  ASSERT_TRUE(set_document_provenance(&doc, provenance, &err)) << err;
  ASSERT_TRUE(end_page(&doc, &err)) << err;
  std::string pdf;
  ASSERT_TRUE(render_document(&doc, &pdf, &err)) << err;

  QPDF read;
  read.processMemoryFile("report.pdf", pdf.data(), pdf.size());
  QPDFObjectHandle info = read.getTrailer().getKey("/Info");
  EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "covreport 9.9");
  EXPECT_EQ(info.getKey("/CreationDate").getUTF8Value(), "D:20261215213456+09'00'");
  for (const char* empty : {"/Author", "/Title", "/Subject"}) {
    EXPECT_EQ(info.getKey(empty).getUTF8Value(), "") << empty;
  }
  for (const ProvenanceFact& fact : provenance_facts(provenance)) {
    EXPECT_EQ(info.getKey(std::string(fact.info_key)).getUTF8Value(), fact.value) << fact.info_key;
  }
  EXPECT_EQ(info.getKeys().size(), 2u + 3u + provenance_facts(provenance).size());
  QPDFObjectHandle metadata = read.getRoot().getKey("/Metadata");
  ASSERT_TRUE(metadata.isStream());
  EXPECT_EQ(metadata.getDict().getKey("/Type").getName(), "/Metadata");
  EXPECT_EQ(metadata.getDict().getKey("/Subtype").getName(), "/XML");
  EXPECT_TRUE(metadata.getDict().getKey("/Filter").isNull());
  const std::shared_ptr<Buffer> data = metadata.getRawStreamData();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
            xmp_packet(provenance));
}

}  // namespace
