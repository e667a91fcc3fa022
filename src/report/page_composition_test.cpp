/*
 * Checks where a composed page puts its heading and table by writing a real PDF and reading its
 * content back. Both tests get their page from composed_page(), then compare the texts and
 * rectangles found there, in points, with positions worked out from millimetres. One test covers
 * the heading and the table's outline, the other the alignment of the header cells.
 */
#include "report/page_composition.h"

#include <gtest/gtest.h>

#include "pdf/font_glyphs.h"
#include "pdf/pdf_readback_test_util.h"
#include "support/temp_folder.h"

namespace {

constexpr double MM = 72.0 / 25.4;
// In points, like the coordinates read back.
constexpr double TOLERANCE = 0.01;

// Composes one page of `line_counts.size()` rows (each a row of the layout's width holding
// "n" in its first cell and 7 in the others) and reads it back.
PageDrawing composed_page(const ReportLayout& layout, const std::vector<std::uint32_t>& line_counts) {
  // Declared before the document, so it is destroyed after it.
  TempFolder folder(FolderRole::working);
  const PageHeading heading{"2026/12/15", "engine.zlcprj"};
  CellRows rows{layout.header.size(), {}};
  for (std::size_t i = 0; i < line_counts.size(); ++i) {
    // Texts this short need no wrapping, so the row heights come from line_counts alone and a row
    // can be made 30 lines high without a long name.
    std::vector<CellValue> row(layout.header.size(), integer_cell(7));
    row[0] = text_cell("n");
    rows.cells.insert(rows.cells.end(), row.begin(), row.end());
  }
  ReportDocument doc;
  std::string err;
  PageBuffers buffers;
  EXPECT_TRUE(create_document(&doc, "page.pdf", &err)) << err;
  // The font is registered before composing, which measures and draws with the document's fonts;
  // saving must come before the page is read back.
  EXPECT_TRUE(register_font(&doc, &err)) << err;
  EXPECT_TRUE(compose_page(&doc, layout, heading, rows, line_counts, &buffers, &err))
      << err;
  EXPECT_TRUE(save_document(&doc, &err)) << err;
  return parse_content(read_page_contents("page.pdf").at(0));
}

TEST(PageComposition, HeadingAndTablePlacedByLayout) {
  const struct {
    const char* name;
    const ReportLayout& layout;
    std::vector<std::uint32_t> line_counts;
    const char* title;
    double left_mm;
    double right_mm;
    double table_font_size;
    // 170 mm less 6 mm a line: 1 line gives 164 and 25 give 20. 30 lines give -10, below the
    // page's edge, since compose_page() itself sets no limit on lines.
    double bottom_mm;
  } cases[] = {
      {"module, one 1-line row", module_layout(), {1}, "Coverage data module unit", 9, 284, 10, 164},
      {"source, 25 lines", source_layout(), std::vector<std::uint32_t>(25, 1),
       "Coverage data source unit", 6, 291, 9, 20},
      {"exclusions, a row of 30 lines", exclusion_layout(), {30}, "Exclusion data", 9, 284, 10,
       -10},
  };
  for (const auto& c : cases) {
    const PageDrawing page = composed_page(c.layout, c.line_counts);
    // Stops here if the three heading texts are not there, as the loop below indexes them.
    ASSERT_GE(page.texts.size(), 3u) << c.name;
    const struct {
      std::string text;
      double baseline_mm;
      double size;
    } heading[] = {{c.title, 195, 20},
                   {"date: 2026/12/15", 188, 10},
                   {"source: engine.zlcprj", 183, 10}};
    // The heading is drawn before the table, so its texts come first, in title, date, source
    // order.
    for (std::size_t i = 0; i < std::size(heading); ++i) {
      EXPECT_EQ(page.texts[i].text, heading[i].text) << c.name;
      EXPECT_NEAR(page.texts[i].x, c.left_mm * MM, TOLERANCE) << c.name;
      EXPECT_NEAR(page.texts[i].y, heading[i].baseline_mm * MM, TOLERANCE) << c.name;
      EXPECT_NEAR(page.texts[i].size, heading[i].size, TOLERANCE) << c.name;
    }
    // Everything after the heading belongs to the table and has its font size.
    for (std::size_t i = std::size(heading); i < page.texts.size(); ++i) {
      EXPECT_NEAR(page.texts[i].size, c.table_font_size, TOLERANCE) << c.name;
    }
    // The box around the table: top always at 180 mm.
    const DrawnRect* box = nullptr;
    // Filled rectangles are passed over; of several unfilled ones the last is kept.
    for (const DrawnRect& rect : page.rects) {
      if (!rect.filled) box = &rect;
    }
    ASSERT_NE(box, nullptr) << c.name;
    EXPECT_NEAR(box->x, c.left_mm * MM, TOLERANCE) << c.name;
    EXPECT_NEAR(box->x + box->width, c.right_mm * MM, TOLERANCE) << c.name;
    EXPECT_NEAR(box->y, c.bottom_mm * MM, TOLERANCE) << c.name;
    EXPECT_NEAR(box->y + box->height, 180 * MM, TOLERANCE) << c.name;
  }
}

TEST(PageComposition, HeaderCellsAlignWithTheirColumns) {
  // Header text ends 6 pt left of its cell's right edge from the first right-aligned column
  // on; the columns before it begin 6 pt right of the left edge.
  const struct {
    const ReportLayout& layout;
    int first_right;
  } cases[] = {{module_layout(), M_RIGHT_ALIGN},
               {source_layout(), S_RIGHT_ALIGN},
               {exclusion_layout(), E_RIGHT_ALIGN}};
  for (const auto& c : cases) {
    const PageDrawing page = composed_page(c.layout, {1});
    double left = c.layout.left_edge_mm * MM;
    for (std::size_t column = 0; column < c.layout.header.size(); ++column) {
      const double right = left + c.layout.column_widths_mm[column] * MM;
      // A header may hold line feeds, and only its first line is looked up. Without one, find()
      // returns npos and substr() takes the whole text.
      const std::string first_line(cell_text(c.layout.header[column]).substr(
          0, cell_text(c.layout.header[column]).find('\n')));
      const DrawnText* drawn = nullptr;
      for (const DrawnText& text : page.texts) {
        // Keeps the first match, so an equal text further on cannot replace it.
        if (text.text == first_line && !drawn) drawn = &text;
      }
      ASSERT_NE(drawn, nullptr) << first_line;
      if (static_cast<int>(column) < c.first_right) {
        EXPECT_NEAR(drawn->x, left + 6, TOLERANCE) << first_line;
      } else {
        // Widths are in thousandths of the font size: 3000 units at 10 pt are 30 pt. Added to the
        // text's left end, this gives its right end.
        const double width = text_width_units(first_line) * c.layout.table_font_size / 1000;
        EXPECT_NEAR(drawn->x + width, right - 6, TOLERANCE) << first_line;
      }
      // Columns adjoin, so each begins where the one before it ends.
      left = right;
    }
  }
}

}  // namespace
