// The document's functions promise false with a message, and keep it where memory runs out:
// one chosen allocation of this thread is failed in turn at every point a small document is
// built, given an attached file and written into memory. The replacement reaches every allocation
// of the process, so this test is a binary of its own.
#include <gtest/gtest.h>

#include <string>

#include "pdf/attached_file.h"
#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_document.h"
#include "support/failing_allocation.h"
#include "support/temp_folder.h"

// The page worker's thread is left alone by the failing allocation: its failures come back
// through the page's outcome.
namespace {

// Draws a line on the page, whose failure end_page() tells.
bool draw_line_and_end_page(ReportDocument* doc, std::string* err) {
  set_font(doc, 10);
  draw_string(doc, 20, 30, "coverage 被覆率");
  return end_page(doc, err);
}

// A document of one page with a line on it, or of none, with `file` attached, named report.pdf
// and written into *pdf. Without a page, the attached file opens the spool.
bool build_and_render(ReportDocument* doc, bool with_page, const AttachedFile& file,
                      std::string* pdf, std::string* err) {
  return create_document(doc, "report.pdf", err) && register_font(doc, err) &&
         (!with_page || draw_line_and_end_page(doc, err)) && begin_attached_file(doc, err) &&
         add_attached_bytes(doc, "module,source\n", err) && end_attached_file(doc, file, err) &&
         render_document(doc, pdf, err);
}

// Each allocation failing in turn: no exception leaves the document's functions, and the
// failure is told for want of memory. With none failing the report is made.
TEST(PdfDocumentMemory, AnAllocationFailingAnywhereComesBackAsAMessage) {
  TempFolder folder(FolderRole::working);
  const AttachedFile file{"export.csv", "text/csv", "D:20270101000000+09'00'", "the export",
                          "Source"};
  for (const bool with_page : {true, false}) {
    SCOPED_TRACE(with_page ? "a page" : "no page");
    for (long n = 0;; ++n) {
      std::string err;
      err.reserve(200);  // the message's own memory is the test's
      bool saved = false;
      bool threw = false;
      ReportDocument doc;
      std::string pdf;
      failing_allocation().before_failure = n;
      try {
        saved = build_and_render(&doc, with_page, file, &pdf, &err);
      } catch (const std::exception& e) {
        failing_allocation().before_failure = -1;
        err = e.what();
        threw = true;
      }
      const bool one_failed = failing_allocation().before_failure < 0;
      failing_allocation().before_failure = -1;
      ASSERT_FALSE(threw) << "allocation " << n << ": " << err;
      if (!one_failed) {
        ASSERT_TRUE(saved) << err;
        EXPECT_TRUE(pdf.starts_with("%PDF-1.5\n"));
        break;
      }
      if (saved) continue;  // a want met where memory was only asked for speed
      // Rendering gives the writer's own words, as render_document() promises; the rest name
      // the report.
      const bool named = err.starts_with("report.pdf: ") && err.ends_with(": not enough memory");
      EXPECT_TRUE(named || err == "not enough memory") << "allocation " << n << ": " << err;
    }
  }
}

}  // namespace
