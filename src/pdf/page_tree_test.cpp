#include "pdf/page_tree.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>

#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_readback_test_util.h"
#include "support/temp_folder.h"

namespace {

// The tree of 1 page, of exactly a full node, one more, exactly two full levels and one more:
// every page at one depth, no node of more than PAGE_TREE_FAN_OUT kids, the counts and parents
// right, and the pages in the order they were drawn.
TEST(PageTree, ShapesReadBackWithQpdf) {
  TempFolder folder(FolderRole::working);
  const std::size_t full = PAGE_TREE_FAN_OUT;
  const struct {
    std::size_t pages;
    int depth;
    std::size_t nodes;
  } cases[] = {
      {1, 1, 1},
      {full, 1, 1},
      {full + 1, 2, 3},
      {full * full, 2, full + 1},
      {full * full + 1, 3, full + 1 + 1 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    ReportDocument doc;
    std::string err;
    ASSERT_TRUE(create_document(&doc, "report.pdf", &err) && register_font(&doc, &err)) << err;
    for (std::size_t page = 0; page < c.pages; ++page) {
      set_font(&doc, 10);
      draw_string(&doc, 20, 500, std::to_string(page + 1));
      ASSERT_TRUE(end_page(&doc, &err)) << err;
    }
    ASSERT_TRUE(save_document(&doc, &err)) << err;
    QPDF pdf;
    pdf.processFile("report.pdf");
    const PageTreeShape shape = read_page_tree(pdf);
    const std::vector<QPDFObjGen>& pages = shape.pages;
    EXPECT_EQ(shape.depth, c.depth);
    EXPECT_EQ(shape.nodes, c.nodes);
    EXPECT_LE(shape.most_kids, full);
    ASSERT_EQ(pages.size(), c.pages);
    // The order drawn: QPDF's own page list, and each page's text.
    const std::vector<QPDFPageObjectHelper> listed = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(listed.size(), c.pages);
    for (std::size_t page = 0; page < c.pages; ++page) {
      EXPECT_EQ(listed[page].getObjectHandle().getObjGen(), pages[page]);
    }
    const std::vector<std::string> contents = read_page_contents("report.pdf");
    for (const std::size_t page : {std::size_t{0}, c.pages / 2, c.pages - 1}) {
      EXPECT_EQ(parse_content(contents[page]).texts[0].text, std::to_string(page + 1));
    }
  }
}

}  // namespace
