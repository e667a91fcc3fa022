/*
 * Rebuilds a report's table from the geometry of its PDF and reads its font's declared widths.
 * Page contents are parsed into drawings, the ruled lines of a drawing become sorted edges, and
 * each text is placed by the band between edges that holds its position. Cell lines point into the
 * drawing they came from, so that drawing must outlive them. The width functions work apart from
 * this, on the font dictionary alone.
 */
#include "drawn_report.h"

#include <algorithm>
#include <cmath>

#include "base/utf8_text.h"
#include "pdf/font_glyphs.h"

namespace {

// Coordinates are written with three decimals.
constexpr double SAME_POSITION = 0.01;
// The left padding of every cell, in points.
constexpr double LEFT_PADDING = 6;

// Only the first page's resources are searched, and the first composite font in key order wins;
// with none, the null object lets declared_widths return empty widths.
QPDFObjectHandle descendant_font(QPDF& pdf) {
  QPDFPageObjectHelper first = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
  QPDFObjectHandle fonts = first.getObjectHandle().getKey("/Resources").getKey("/Font");
  for (const std::string& key : fonts.getKeys()) {
    QPDFObjectHandle font = fonts.getKey(key);
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
      return font.getKey("/DescendantFonts").getArrayItem(0);
    }
  }
  return QPDFObjectHandle::newNull();
}

// Edges closer than 0.01 count as one: after 100.000, 100.004 is dropped. A duplicate would add a
// sliver band and shift the index of each band after it.
void add_edge(std::vector<double>* edges, double value) {
  for (double edge : *edges) {
    if (std::abs(edge - value) < SAME_POSITION) return;
  }
  edges->push_back(value);
}

// The index of the band between neighbouring edges (ascending or descending) holding `value`,
// or -1.
int band_of(const std::vector<double>& edges, double value) {
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double low = std::min(edges[i], edges[i + 1]);
    const double high = std::max(edges[i], edges[i + 1]);
    // Both comparisons are strict, so a value exactly on an edge belongs to no band.
    if (value > low && value < high) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

DeclaredWidths declared_widths(const std::string& pdf) {
  QPDF file;
  file.processFile(pdf.c_str());
  DeclaredWidths widths;
  QPDFObjectHandle font = descendant_font(file);
  if (!font.isDictionary()) return widths;
  widths.default_width = font.getKey("/DW").isInteger() ? font.getKey("/DW").getIntValueAsInt()
                                                         : 1000;
  // /W holds "first [w w ...]" and "first last w" in any order.
  std::vector<QPDFObjectHandle> items = font.getKey("/W").getArrayAsVector();
  // Each form sets its own step: [1 [500 600] 10 12 1000] gives CID 1 500, CID 2 600 and CIDs 10
  // to 12 1000, with i going 0, 2, 5.
  for (std::size_t i = 0; i < items.size();) {
    const int first = items[i].getIntValueAsInt();
    if (i + 1 < items.size() && items[i + 1].isArray()) {
      int cid = first;
      for (QPDFObjectHandle width : items[i + 1].getArrayAsVector()) {
        widths.by_cid[cid++] = width.getIntValueAsInt();
      }
      i += 2;
    } else if (i + 2 < items.size()) {
      const int last = items[i + 1].getIntValueAsInt();
      const int width = items[i + 2].getIntValueAsInt();
      for (int cid = first; cid <= last; ++cid) widths.by_cid[cid] = width;
      i += 3;
    } else {
      // A cut-off tail must end the loop, as i would no longer advance.
      break;
    }
  }
  return widths;
}

double drawn_width(const DeclaredWidths& widths, std::string_view utf8, double size) {
  double units = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const int cid = unijis_cid(next_code_point(utf8, &pos));
    const auto found = widths.by_cid.find(cid);
    // Widths 500 and 1000 at 9 points give 1500 * 9 / 1000 = 13.5 points.
    units += found != widths.by_cid.end() ? found->second : widths.default_width;
  }
  return units * size / 1000;
}

TableGrid table_grid(const PageDrawing& page) {
  TableGrid grid;
  // The box is the one rectangle stroked, not filled.
  const auto box = std::find_if(page.rects.begin(), page.rects.end(),
                                [](const DrawnRect& rect) { return !rect.filled; });
  if (box == page.rects.end()) return grid;
  add_edge(&grid.column_x, box->x);
  add_edge(&grid.column_x, box->x + box->width);
  add_edge(&grid.row_y, box->y);
  add_edge(&grid.row_y, box->y + box->height);
  for (const DrawnLine& line : page.lines) {
    if (std::abs(line.x1 - line.x2) < SAME_POSITION) add_edge(&grid.column_x, line.x1);
    if (std::abs(line.y1 - line.y2) < SAME_POSITION) add_edge(&grid.row_y, line.y1);
  }
  std::sort(grid.column_x.begin(), grid.column_x.end());
  // PDF y grows upwards, so descending order makes the top band row 0.
  std::sort(grid.row_y.begin(), grid.row_y.end(), std::greater<double>());
  return grid;
}

std::vector<CellLine> cell_lines(const PageDrawing& page, const TableGrid& grid) {
  std::vector<CellLine> lines;
  for (const DrawnText& text : page.texts) {
    const int column = band_of(grid.column_x, text.x);
    const int row = band_of(grid.row_y, text.y);
    if (column < 0 || row < 0) continue;
    const bool left = std::abs(text.x - grid.column_x[column] - LEFT_PADDING) < SAME_POSITION;
    // The loop variable must stay a reference, or this pointer would dangle.
    lines.push_back({column, row, left, &text});
  }
  return lines;
}

std::vector<std::string> column_texts(const PageDrawing& page, const TableGrid& grid,
                                      int column) {
  std::vector<std::string> texts;
  int current_row = -1;
  for (const CellLine& line : cell_lines(page, grid)) {
    if (line.column != column || line.row == 0) continue;
    // Lines of one cell join only while no other row of this column comes between them; -1 makes
    // the first line open a string.
    if (line.row != current_row) texts.emplace_back();
    current_row = line.row;
    texts.back() += line.text->text;
  }
  return texts;
}

std::vector<PageDrawing> drawn_pages(const std::string& pdf) {
  std::vector<PageDrawing> pages;
  for (const std::string& content : read_page_contents(pdf)) {
    pages.push_back(parse_content(content));
  }
  return pages;
}
