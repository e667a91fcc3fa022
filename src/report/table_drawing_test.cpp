#include "report/table_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "pdf/pdf_readback_test_util.h"
#include "support/temp_folder.h"

namespace {

constexpr double MM = 72.0 / 25.4;
constexpr double TOLERANCE = 0.01;

// A two-column table at (50, 100): a 10 mm header row, a one-line row of 6 mm and a row of
// 12 mm (counted for two lines) whose first cell holds three lines.
struct SampleTable {
  std::vector<CellValue> header = {text_cell("Module"), text_cell("Effective\nTP")};
  std::vector<CellValue> one_line = {text_cell("name"), integer_cell(100)};
  std::vector<CellValue> three_lines = {text_cell("a\nb\nc"), real_cell(12.0)};
  std::vector<double> widths = {100, 80};
  std::vector<double> heights = {10 * MM, 6 * MM, 12 * MM};
  double x = 50;
  double y = 100;
  // Lower edges of the rows.
  double header_bottom = 100 + 18 * MM;
  double one_line_bottom = 100 + 12 * MM;
  double three_lines_bottom = 100;
};

std::vector<StyleCommand> sample_style(double font_size) {
  return {
      {StyleWord::FONT, {0, 0, -1, -1}, font_size},
      {StyleWord::BOX, {0, 0, -1, -1}, 2, BLACK},
      {StyleWord::INNERGRID, {0, 0, -1, -1}, 0.5, BLACK},
      {StyleWord::ALIGN, {1, 0, 9, -1}, 0, BLACK, StyleValue::RIGHT},
      {StyleWord::VALIGN, {0, 0, -1, -1}, 0, BLACK, StyleValue::MIDDLE},
      {StyleWord::LINEBELOW, {0, 0, -1, 0}, 2, BLACK},
      {StyleWord::BACKGROUND, {0, 0, -1, 0}, 0, LIGHT_GREY},
  };
}

// Draws the sample table at each font size on its own page, saves and reads the pages back.
std::vector<std::string> drawn_pages(const std::vector<double>& font_sizes) {
  TempFolder folder(FolderRole::working);
  SampleTable t;
  ReportDocument doc;
  std::string err;
  EXPECT_TRUE(create_document(&doc, "table.pdf", &err)) << err;
  EXPECT_TRUE(register_font(&doc, &err)) << err;
  for (double size : font_sizes) {
    draw_table(&doc, {&t.header, &t.one_line, &t.three_lines}, t.widths, t.heights,
               sample_style(size), t.x, t.y);
    EXPECT_TRUE(end_page(&doc, &err)) << err;
  }
  EXPECT_TRUE(save_document(&doc, &err)) << err;
  return read_page_contents("table.pdf");
}

const DrawnText* find_text(const PageDrawing& page, std::string_view text) {
  for (const DrawnText& drawn : page.texts) {
    if (drawn.text == text) return &drawn;
  }
  return nullptr;
}

TEST(TableDrawing, PlacesTextByPaddingAlignmentAndMiddleRule) {
  const SampleTable t;
  const std::vector<std::string> pages = drawn_pages({10, 9});
  ASSERT_EQ(pages.size(), 2u);
  const double cell_right = t.x + 180;
  const struct {
    std::size_t page;
    const char* text;
    double x;  // left end
    double above_row_bottom;
    double row_bottom;
  } cases[] = {
      // Two header lines centred as a block in the 10 mm row at 10 pt.
      {0, "Effective", cell_right - 6 - 42.88, 16.17, t.header_bottom},
      {0, "TP", cell_right - 6 - 12.23, 4.17, t.header_bottom},
      {0, "Module", t.x + 6, 10.17, t.header_bottom},
      // One line in a 6 mm row: 4.50 pt above its lower edge at 10 pt, 4.90 at 9 pt.
      {0, "name", t.x + 6, 4.50, t.one_line_bottom},
      {0, "100", cell_right - 6 - 20.04, 4.50, t.one_line_bottom},
      {1, "name", t.x + 6, 4.90, t.one_line_bottom},
      {1, "100", cell_right - 6 - 18.036, 4.90, t.one_line_bottom},
      // Three lines in a row counted for two: all drawn, running past the row's edges.
      {0, "a", t.x + 6, 25.01, t.three_lines_bottom},
      {0, "b", t.x + 6, 13.01, t.three_lines_bottom},
      {0, "c", t.x + 6, 1.01, t.three_lines_bottom},
      {0, "12.0", cell_right - 6 - 23.09, 13.01, t.three_lines_bottom},
  };
  for (const auto& c : cases) {
    const PageDrawing page = parse_content(pages[c.page]);
    const DrawnText* drawn = find_text(page, c.text);
    ASSERT_NE(drawn, nullptr) << c.text;
    EXPECT_NEAR(drawn->x, c.x, TOLERANCE) << c.text;
    EXPECT_NEAR(drawn->y - c.row_bottom, c.above_row_bottom, TOLERANCE) << c.text;
  }
}

TEST(TableDrawing, DrawsBackgroundThenTextThenLinesOnTheCellEdges) {
  const SampleTable t;
  const std::vector<std::string> pages = drawn_pages({10});
  ASSERT_EQ(pages.size(), 1u);
  const std::string& content = pages[0];
  const std::size_t fill = content.find(" f ");
  const std::size_t text = content.find("BT");
  const std::size_t box = content.find(" re S");
  ASSERT_NE(fill, std::string::npos);
  EXPECT_LT(fill, text);
  EXPECT_LT(text, box);
  EXPECT_NE(content.find("0.827 0.827 0.827 rg"), std::string::npos);

  const PageDrawing page = parse_content(content);
  const double top = t.y + 28 * MM;
  // One grey fill per header cell, edge to edge, then the box.
  ASSERT_EQ(page.rects.size(), 3u);
  const struct {
    double x, width;
  } fills[] = {{t.x, 100}, {t.x + 100, 80}};
  for (std::size_t i = 0; i < std::size(fills); ++i) {
    EXPECT_TRUE(page.rects[i].filled);
    EXPECT_NEAR(page.rects[i].x, fills[i].x, TOLERANCE);
    EXPECT_NEAR(page.rects[i].y, t.header_bottom, TOLERANCE);
    EXPECT_NEAR(page.rects[i].width, fills[i].width, TOLERANCE);
    EXPECT_NEAR(page.rects[i].height, 10 * MM, TOLERANCE);
  }
  const DrawnRect& outline = page.rects[2];
  EXPECT_FALSE(outline.filled);
  EXPECT_NEAR(outline.line_width, 2, TOLERANCE);
  EXPECT_NEAR(outline.x, t.x, TOLERANCE);
  EXPECT_NEAR(outline.y, t.y, TOLERANCE);
  EXPECT_NEAR(outline.width, 180, TOLERANCE);
  EXPECT_NEAR(outline.height, 28 * MM, TOLERANCE);

  // Inner grid: one vertical between the columns, one horizontal between each pair of rows;
  // then the 2 pt line below the header row.
  const struct {
    double x1, y1, x2, y2, width;
  } lines[] = {
      {t.x + 100, top, t.x + 100, t.y, 0.5},
      {t.x, t.header_bottom, t.x + 180, t.header_bottom, 0.5},
      {t.x, t.one_line_bottom, t.x + 180, t.one_line_bottom, 0.5},
      {t.x, t.header_bottom, t.x + 180, t.header_bottom, 2},
  };
  ASSERT_EQ(page.lines.size(), std::size(lines));
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    EXPECT_NEAR(page.lines[i].x1, lines[i].x1, TOLERANCE) << i;
    EXPECT_NEAR(page.lines[i].y1, lines[i].y1, TOLERANCE) << i;
    EXPECT_NEAR(page.lines[i].x2, lines[i].x2, TOLERANCE) << i;
    EXPECT_NEAR(page.lines[i].y2, lines[i].y2, TOLERANCE) << i;
    EXPECT_NEAR(page.lines[i].width, lines[i].width, TOLERANCE) << i;
  }
}

TEST(TableDrawing, RangesCountFromTheEndAndStopAtTheLastCell) {
  TempFolder folder(FolderRole::working);
  const std::vector<CellValue> row = {text_cell("a"), text_cell("b"), text_cell("c")};
  ReportDocument doc;
  std::string err;
  ASSERT_TRUE(create_document(&doc, "ranges.pdf", &err)) << err;
  const std::vector<StyleCommand> style = {
      {StyleWord::FONT, {0, 0, -1, -1}, 10},
      {StyleWord::ALIGN, {-2, 0, 99, 99}, 0, BLACK, StyleValue::RIGHT},
      {StyleWord::LINEBELOW, {-1, -2, -1, -1}, 1, BLACK},
  };
  draw_table(&doc, {&row, &row, &row}, {50, 50, 50}, {20, 20, 20}, style, 0, 0);
  const PageDrawing page = parse_content(doc.content);
  ASSERT_EQ(page.texts.size(), 9u);
  // Column 0 left-aligned, columns 1 and 2 right-aligned ("b" and "c" are 609 and 547 wide).
  EXPECT_NEAR(page.texts[0].x, 6, TOLERANCE);
  EXPECT_NEAR(page.texts[1].x, 100 - 6 - 6.09, TOLERANCE);
  EXPECT_NEAR(page.texts[2].x, 150 - 6 - 5.47, TOLERANCE);
  // LINEBELOW of the last column, last two rows: under rows 1 and 2.
  ASSERT_EQ(page.lines.size(), 2u);
  EXPECT_NEAR(page.lines[0].x1, 100, TOLERANCE);
  EXPECT_NEAR(page.lines[0].x2, 150, TOLERANCE);
  EXPECT_NEAR(page.lines[0].y1, 20, TOLERANCE);
  EXPECT_NEAR(page.lines[1].y1, 0, TOLERANCE);
}

// The font's map back to text is made when the file is written, so it lists the codes of every
// page, the last one's too; a character the font lacks is listed as the mark drawn for it.
TEST(PdfDocument, ToUnicodeMapListsTheCodesDrawnOnEveryPage) {
  TempFolder folder(FolderRole::working);
  std::string err;
  ReportDocument doc;
  ASSERT_TRUE(create_document(&doc, "codes.pdf", &err) && register_font(&doc, &err)) << err;
  set_font(&doc, 10);
  draw_string(&doc, 20, 500, "a_");
  ASSERT_TRUE(end_page(&doc, &err)) << err;
  const std::vector<CellValue> row = {text_cell("_\xED\x95\x9C")};  // _ and a Hangul syllable
  draw_table(&doc, {&row}, {100}, {20}, {{StyleWord::FONT, {0, 0, -1, -1}, 10}}, 0, 0);
  ASSERT_TRUE(end_page(&doc, &err)) << err;
  ASSERT_TRUE(save_document(&doc, &err)) << err;

  QPDF pdf;
  pdf.processFile("codes.pdf");
  QPDFObjectHandle font = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle()
                              .getKey("/Resources").getKey("/Font").getKey("/F1");
  std::shared_ptr<Buffer> data = font.getKey("/ToUnicode").getStreamData(qpdf_dl_generalized);
  const std::string cmap(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  const std::size_t first = cmap.find("beginbfchar");
  ASSERT_NE(first, std::string::npos) << cmap;
  EXPECT_EQ(cmap.substr(first, cmap.find("endbfchar") - first),
            "beginbfchar\n<005F> <005F>\n<0061> <0061>\n<3013> <3013>\n");
  EXPECT_EQ(cmap.find("bfrange"), std::string::npos);
}

}  // namespace
