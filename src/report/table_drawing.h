// Ruled tables with fixed column widths and row heights, drawn into the current page.
#pragma once

#include <vector>

#include "export/cell_value.h"
#include "pdf/content_stream.h"
#include "pdf/pdf_document.h"

enum class StyleWord { FONT, BOX, INNERGRID, LINEBELOW, ALIGN, VALIGN, BACKGROUND };
// The only values ALIGN and VALIGN take; left and bottom are the defaults.
enum class StyleValue { NONE, RIGHT, MIDDLE };

// A rectangle of cells by two corners (column, row), counted from 0 at the left and the top;
// a negative index counts from the end (-1 is the last), an end beyond the table stops there.
struct CellRange {
  int first_column = 0;
  int first_row = 0;
  int last_column = -1;
  int last_row = -1;
};

struct StyleCommand {
  StyleWord word = StyleWord::FONT;
  CellRange range;
  double number = 0;  // FONT: size in points; BOX, INNERGRID, LINEBELOW: line width in points
  Rgb colour = BLACK;  // lines and BACKGROUND
  StyleValue value = StyleValue::NONE;  // ALIGN, VALIGN
};

// A table's rows: each a list of cells, row 0 at the top. Pointers, so that a page can show
// rows that live elsewhere without copying them.
using TableRows = std::vector<const std::vector<CellValue>*>;

// Padding inside every cell, in points.
inline constexpr double CELL_PADDING_X = 6;
inline constexpr double CELL_PADDING_Y = 3;
// The distance between the baselines of a cell's lines, as a multiple of the font size.
inline constexpr double LEADING_FACTOR = 1.2;

// Draws the table with its lower-left corner at (x, y), all in points: backgrounds, then each
// cell's display text split at line feeds (never wrapped or clipped), then the BOX, INNERGRID
// and LINEBELOW lines in command order, centred on the cell edges. Every row has one cell
// per column width; missing cells are left empty.
void draw_table(ReportDocument* doc, const TableRows& rows, const std::vector<double>& column_widths,
                const std::vector<double>& row_heights, const std::vector<StyleCommand>& style,
                double x, double y);
