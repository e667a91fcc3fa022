// A saved report read back as drawn: each page's table by its ruled lines, the text standing
// in each cell, and the widths the file declares for its font. The end-to-end tests judge what
// a reader will show from these, not from how covreport meant to draw it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_readback_test_util.h"

// The advances of the report's one font as its CIDFont's /DW and /W declare them, by CID, in
// thousandths of the font size.
struct DeclaredWidths {
  int default_width = 0;
  std::map<int, int> by_cid;
};
DeclaredWidths declared_widths(const std::string& pdf);

// The width in points of drawn text (UTF-8 of the codes the content shows) at `size` points,
// each code taken to its CID through the UniJIS-UCS2-H CMap.
double drawn_width(const DeclaredWidths& widths, std::string_view utf8, double size);

// A page's table as its ruled lines show it: the edges of its columns from the left and of its
// rows from the top (row 0 is the header row). Empty when the page draws no table.
struct TableGrid {
  std::vector<double> column_x;
  std::vector<double> row_y;
};
TableGrid table_grid(const PageDrawing& page);

// One line of text drawn in a cell of the table.
struct CellLine {
  int column = 0;
  int row = 0;  // 0 is the header row
  bool left_aligned = false;  // begins at the cell's left padding
  const DrawnText* text = nullptr;
};
// Every line of text drawn inside the table, in the order drawn; a line belongs to the cell its
// left end and baseline stand in.
std::vector<CellLine> cell_lines(const PageDrawing& page, const TableGrid& grid);

// The text of each cell of column `column` in the data rows, its drawn lines joined, in row
// order; cells with no text are left out.
std::vector<std::string> column_texts(const PageDrawing& page, const TableGrid& grid,
                                      int column);

// Every page of the PDF as drawn.
std::vector<PageDrawing> drawn_pages(const std::string& pdf);
