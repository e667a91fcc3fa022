/*
 * Builds small reports with an outline, renders them to memory and reads them back with QPDF, so
 * the checks see what a PDF reader would. One helper renders and maps each page's object to its
 * position; another flattens the outline tree into a single string, so titles, nesting and target
 * pages are compared at once. Links and counts are then checked on the raw dictionaries.
 */
#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_outline.h"

#include <gtest/gtest.h>

#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>

namespace {

// A document of `pages` pages with the outline added, rendered and read back.
struct ReadBack {
  // Declared before the QPDF object, and so destroyed after it: QPDF reads from this buffer
  // without copying it.
  std::string pdf;
  QPDF file;
  std::map<QPDFObjGen, std::size_t> page_numbers;  // from 0
};

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, not the
// test that called it.
void render_with_outline(std::size_t pages, const std::vector<OutlineEntry>& entries,
                         ReadBack* read_back) {
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "outline.pdf", &err) && register_font(&doc, &err)) << err;
  for (std::size_t page = 0; page < pages; ++page) {
    set_font(&doc, 10);
    draw_string(&doc, 20, 500, "page " + std::to_string(page + 1));
    ASSERT_TRUE(end_page(&doc, &err)) << err;
  }
  // Comes after the pages are ended, since each entry looks up its page's object, and before
  // rendering, which writes the objects out.
  ASSERT_TRUE(add_outline(&doc, entries, &err)) << err;
  ASSERT_TRUE(render_document(&doc, &read_back->pdf, &err)) << err;
  read_back->file.processMemoryFile("outline", read_back->pdf.data(), read_back->pdf.size());
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(read_back->file).getAllPages()) {
    // The map's size before the insertion is the page's number, so the first page gets 0.
    read_back->page_numbers.emplace(page.getObjectHandle().getObjGen(),
                                    read_back->page_numbers.size());
  }
}

// "title@page" of each item, its children in braces.
std::string shown(std::vector<QPDFOutlineObjectHelper> items,
                  const std::map<QPDFObjGen, std::size_t>& page_numbers) {
  std::string text;
  for (QPDFOutlineObjectHelper& item : items) {
    const auto page = page_numbers.find(item.getDestPage().getObjGen());
    // A destination that is none of the document's pages shows as "?", which fails the comparison
    // instead of stopping the test.
    text += item.getTitle() + "@" +
            (page == page_numbers.end() ? std::string("?") : std::to_string(page->second));
    std::vector<QPDFOutlineObjectHelper> kids = item.getKids();
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on "{" + text + "}".
    if (!kids.empty()) {
      text += '{';
      text += shown(kids, page_numbers);
      text += '}';
    }
    text += " ";
  }
  return text;
}

TEST(PdfOutline, EntriesLeadToTheirPagesAndTheFileOpensWithTheOutline) {
  ReadBack read_back;
  render_with_outline(4,
                      {{"Coverage data source unit", 0, {{"ModA", 0, {}}, {"制御部", 2, {}}}},
                       {"Exclusion data", 3, {{"-", 3, {}}}}},
                      &read_back);
  // A parent and its first child may share a page, and the Japanese title must come back unchanged
  // as UTF-8.
  EXPECT_EQ(shown(QPDFOutlineDocumentHelper(read_back.file).getTopLevelOutlines(),
                  read_back.page_numbers),
            "Coverage data source unit@0{ModA@0 制御部@2 } Exclusion data@3{-@3 } ");
  QPDFObjectHandle catalog = read_back.file.getRoot();
  EXPECT_TRUE(catalog.getKey("/PageMode").isNameAndEquals("/UseOutlines"));
  // Every item open: the root shows all five, each table entry its modules; the items are
  // linked both ways and each names its parent.
  QPDFObjectHandle outlines = catalog.getKey("/Outlines");
  // Two table entries plus their two and one modules: (1 + 2) + (1 + 1) = 5. An item's own count
  // below leaves the item itself out.
  EXPECT_EQ(outlines.getKey("/Count").getIntValue(), 5);
  QPDFObjectHandle first = outlines.getKey("/First");
  QPDFObjectHandle last = outlines.getKey("/Last");
  EXPECT_EQ(first.getKey("/Count").getIntValue(), 2);
  EXPECT_EQ(last.getKey("/Count").getIntValue(), 1);
  EXPECT_EQ(first.getKey("/Next").getObjGen(), last.getObjGen());
  EXPECT_EQ(last.getKey("/Prev").getObjGen(), first.getObjGen());
  EXPECT_FALSE(first.hasKey("/Prev"));
  EXPECT_FALSE(last.hasKey("/Next"));
  EXPECT_EQ(first.getKey("/Parent").getObjGen(), outlines.getObjGen());
  // A nested item must name the entry above it as parent, not the outline's root.
  EXPECT_EQ(first.getKey("/Last").getKey("/Parent").getObjGen(), first.getObjGen());
  // Element 0 of the destination is the page, element 1 the way it is fitted to the window.
  EXPECT_TRUE(first.getKey("/Dest").getArrayItem(1).isNameAndEquals("/Fit"));
}

// With no entries add_outline() succeeds before making any object, so the catalog must carry
// neither key.
TEST(PdfOutline, NoEntriesNoOutline) {
  ReadBack read_back;
  render_with_outline(1, {}, &read_back);
  EXPECT_FALSE(read_back.file.getRoot().hasKey("/Outlines"));
  EXPECT_FALSE(read_back.file.getRoot().hasKey("/PageMode"));
}

}  // namespace
