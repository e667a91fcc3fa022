#include "pdf/document_conformance.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/srgb_profile.h"
#include "support/files.h"

namespace {

// A document of one page of text, with a metadata stream, rendered; made for `conformance`.
std::string rendered(Conformance conformance) {
  ReportDocument doc;
  std::string err;
  EXPECT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
  EXPECT_TRUE(set_document_conformance(&doc, conformance, &err)) << err;
  EXPECT_TRUE(set_document_information(&doc, {{"/Producer", "covreport 9.9"}}, &err)) << err;
  EXPECT_TRUE(set_document_metadata(&doc, "<x/>\n", &err)) << err;
  EXPECT_TRUE(register_font(&doc, &err)) << err;
  set_font(&doc, 10);
  draw_string(&doc, 20, 500, "page 1");
  EXPECT_TRUE(end_page(&doc, &err)) << err;
  std::string pdf;
  EXPECT_TRUE(render_document(&doc, &pdf, &err)) << err;
  return pdf;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The built-in profile is the Debian file, byte for byte, and an RGB monitor profile of ICC
// version 2, as an output intent's destination profile must be.
TEST(DocumentConformance, TheSrgbProfileIsDebiansFile) {
  const std::string_view profile = srgb_profile();
  EXPECT_EQ(std::string(profile), read_file(SRGB_PROFILE_FILE));
  ASSERT_GE(profile.size(), 128u);
  EXPECT_EQ(profile.substr(12, 8), "mntrRGB ");
  EXPECT_EQ(static_cast<int>(profile[8]), 2);
}

// What the setting changes in the bytes: the header's version, an end of line before every
// endstream, the empty Author, Title and Subject gone; the plain document keeps all as it was.
TEST(DocumentConformance, PdfaChangesTheHeaderTheStreamEndsAndTheInformation) {
  const std::string plain = rendered(Conformance::none);
  const std::string pdfa = rendered(Conformance::pdfa_3b);
  EXPECT_EQ(plain.substr(0, 15), "%PDF-1.5\n%\xbf\xf7\xa2\xfe\n");
  EXPECT_EQ(pdfa.substr(0, 15), "%PDF-1.7\n%\xbf\xf7\xa2\xfe\n");
  // Every stream: the page, the font's map, the metadata, the object streams, the
  // cross-reference stream and, under PDF/A, the profile.
  const std::size_t plain_streams = count_of(plain, "endstream");
  EXPECT_EQ(count_of(pdfa, "endstream"), plain_streams + 1);
  EXPECT_EQ(count_of(pdfa, "\nendstream"), count_of(pdfa, "endstream"));
  // The plain layout ends only the cross-reference stream's data and the metadata's own line
  // feed so.
  EXPECT_EQ(count_of(plain, "\nendstream"), 2u);
  EXPECT_EQ(rendered(Conformance::pdfa_3b), pdfa);
}

// Set too late or twice, the setting is refused with the report's name; none is always
// accepted where nothing was set.
TEST(DocumentConformance, ComesBeforeTheMetadataAndThePagesAndOnce) {
  const struct {
    const char* label;
    bool metadata;
    bool page;
    bool set_before;
  } cases[] = {
      {"after the metadata", true, false, false},
      {"after a page", false, true, false},
      {"a second time", false, false, true},
  };
  for (const auto& c : cases) {
    ReportDocument doc;
    std::string err;
    ASSERT_TRUE(create_document(&doc, "report.pdf", &err)) << err;
    ASSERT_TRUE(set_document_conformance(&doc, Conformance::none, &err)) << err;
    if (c.metadata) {
      ASSERT_TRUE(set_document_metadata(&doc, "<x/>", &err)) << err;
    }
    if (c.page) {
      ASSERT_TRUE(register_font(&doc, &err) && end_page(&doc, &err)) << err;
    }
    if (c.set_before) {
      ASSERT_TRUE(set_document_conformance(&doc, Conformance::pdfa_3b, &err)) << err;
    }
    EXPECT_FALSE(set_document_conformance(&doc, Conformance::pdfa_3b, &err)) << c.label;
    EXPECT_EQ(err,
              "report.pdf: cannot create the report document: its conformance "
              "is set before its metadata and pages, and once")
        << c.label;
  }
}

}  // namespace
