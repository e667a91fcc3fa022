#include "report/table_drawing.h"

#include <algorithm>
#include <string>

#include "pdf/content_stream.h"
#include "pdf/document_fonts.h"
#include "pdf/font_glyphs.h"

namespace {

// The style that applies to one cell once every command has been read.
struct CellStyle {
  double font_size = 0;  // 0: no FONT command covers the cell, nothing is drawn
  bool align_right = false;
  bool valign_middle = false;
  bool background = false;
  // Read only when background is true.
  Rgb background_colour;
};

// A range resolved against the table: first..last inclusive, empty when first > last.
struct Span {
  int first_column;
  int first_row;
  int last_column;
  int last_row;
};

int resolve_index(int index, int count) { return index < 0 ? count + index : index; }

// Clips starts at 0 and ends at the last cell: columns -2 to 99 of three become 1 to 2. A start
// beyond the table is left as it is, so it exceeds the clipped end and the span comes out empty.
Span resolve(const CellRange& range, int columns, int rows) {
  return Span{std::max(0, resolve_index(range.first_column, columns)),
              std::max(0, resolve_index(range.first_row, rows)),
              std::min(columns - 1, resolve_index(range.last_column, columns)),
              std::min(rows - 1, resolve_index(range.last_row, rows))};
}

bool is_empty(const Span& span) {
  return span.first_column > span.last_column || span.first_row > span.last_row;
}

// Table geometry: edges of columns (left to right) and rows (top to bottom), in points.
struct Edges {
  std::vector<double> column_x;  // columns + 1 edges
  std::vector<double> row_y;     // rows + 1 edges, row_y[0] the table's top
};

// y is the lower edge, so the heights are summed first to find the top. Three rows of 20 from y =
// 0 give row edges 60, 40, 20, 0.
Edges table_edges(const std::vector<double>& column_widths, const std::vector<double>& row_heights,
                  double x, double y) {
  Edges edges;
  edges.column_x.push_back(x);
  for (double width : column_widths) edges.column_x.push_back(edges.column_x.back() + width);
  double height = 0;
  for (double row_height : row_heights) height += row_height;
  edges.row_y.push_back(y + height);
  for (double row_height : row_heights) edges.row_y.push_back(edges.row_y.back() - row_height);
  return edges;
}

// Commands overwrite one another per property, so the last one covering a cell wins. The span must
// already be clipped and not empty.
void apply_style(const StyleCommand& command, const Span& span, int columns,
                 std::vector<CellStyle>* styles) {
  for (int row = span.first_row; row <= span.last_row; ++row) {
    for (int column = span.first_column; column <= span.last_column; ++column) {
      CellStyle& cell = (*styles)[row * columns + column];
      switch (command.word) {
        case StyleWord::FONT:
          cell.font_size = command.number;
          break;
        case StyleWord::ALIGN:
          // A value other than RIGHT puts the cell back to left alignment; VALIGN works likewise
          // with bottom.
          cell.align_right = command.value == StyleValue::RIGHT;
          break;
        case StyleWord::VALIGN:
          cell.valign_middle = command.value == StyleValue::MIDDLE;
          break;
        case StyleWord::BACKGROUND:
          cell.background = true;
          cell.background_colour = command.colour;
          break;
        // The line commands leave cell styles alone; draw_lines handles them later.
        default:
          break;
      }
    }
  }
}

void draw_backgrounds(std::string* out, const std::vector<CellStyle>& styles, const Edges& edges,
                      int columns, int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const CellStyle& cell = styles[row * columns + column];
      // Each fill is wrapped in q and Q because text is painted with the fill colour too; without
      // the restore the texts would take on the last background.
      if (!cell.background) continue;
      *out += "q ";
      append_colour(out, cell.background_colour, "rg");
      append_rectangle(out, edges.column_x[column], edges.row_y[row + 1],
                       edges.column_x[column + 1] - edges.column_x[column],
                       edges.row_y[row] - edges.row_y[row + 1]);
      *out += " f Q\n";
    }
  }
}

// The text of a cell without a copy when the cell already is text.
std::string_view cell_display(const CellValue& cell, std::string* scratch) {
  if (cell.kind == CellKind::text) return cell_text(cell);
  *scratch = display_text(cell);
  // This view points into scratch, so it holds only until scratch is next changed.
  return *scratch;
}

// Where a table's text is drawn, and what its text object has set so far: the named font's
// size, or the embedded fonts' face and size.
struct TableText {
  std::string* out = nullptr;
  DocumentFonts* fonts = nullptr;
  DrawnCodes* drawn = nullptr;  // the named font's codes
  double current_size = 0;
  EmbeddedTextState embedded{};
};

// Shows one line at (x, baseline) and notes its codes; true when the line needs its
// /ActualText.
bool show_line(TableText* text, std::string_view line, double size) {
  if (text->fonts->list == nullptr) {
    const bool marked = append_hex_text(line, text->out, text->drawn);
    *text->out += " Tj";
    return marked;
  }
  return append_embedded_text(text->fonts, &text->embedded, size, line, text->out);
}

void draw_cell_text(TableText* text, std::string_view cell, const CellStyle& style, double left,
                    double right, double top, double bottom) {
  if (cell.empty() || style.font_size <= 0) return;
  std::string* const out = text->out;
  const double size = style.font_size;
  const double leading = LEADING_FACTOR * size;
  const std::size_t line_count = std::count(cell.begin(), cell.end(), '\n') + 1;
  const double block_height = static_cast<double>(line_count) * leading;
  // The block sits on the bottom padding, or with MIDDLE is centred between the paddings; its
  // first baseline lies one font size below the block's top.
  const double block_top = style.valign_middle ? (top + bottom) / 2 + block_height / 2
                                               : bottom + CELL_PADDING_Y + block_height;
  // The named font is set once for every line of that size; embedded faces as each line
  // needs them.
  if (text->fonts->list == nullptr && size != text->current_size) {
    *out += FONT_RESOURCE;
    *out += ' ';
    append_number(out, size);
    *out += " Tf\n";
    text->current_size = size;
  }
  double baseline = block_top - size;
  std::size_t start = 0;
  while (start <= cell.size()) {
    std::size_t end = cell.find('\n', start);
    if (end == std::string_view::npos) end = cell.size();
    const std::string_view line = cell.substr(start, end - start);
    if (!line.empty()) {
      double x = left + CELL_PADDING_X;
      if (style.align_right) {
        x = right - CELL_PADDING_X -
            static_cast<double>(drawn_text_width(*text->fonts, line)) * size / 1000;
      }
      const std::size_t line_start = out->size();
      *out += "1 0 0 1 ";
      append_point(out, x, baseline);
      *out += " Tm ";
      // A line holding a character the font cannot show carries its real text for the
      // readers, in a span begun before it (rare, so the line's few bytes move then).
      const bool marked = show_line(text, line, size);
      if (marked) begin_actual_text(line, line_start, out);
      *out += marked ? " EMC\n" : "\n";
    }
    baseline -= leading;
    start = end + 1;
  }
}

void draw_texts(ReportDocument* doc, const TableRows& rows, int row_total,
                const std::vector<CellStyle>& styles, const Edges& edges, int columns) {
  std::string scratch;
  TableText text{.out = &doc->content, .fonts = &doc->fonts, .drawn = &doc->drawn_codes};
  *text.out += "BT\n";
  for (int row = 0; row < row_total; ++row) {
    const std::vector<CellValue>& cells = *rows[row];
    const int present = std::min<int>(columns, static_cast<int>(cells.size()));
    for (int column = 0; column < present; ++column) {
      draw_cell_text(&text, cell_display(cells[column], &scratch), styles[row * columns + column],
                     edges.column_x[column], edges.column_x[column + 1], edges.row_y[row],
                     edges.row_y[row + 1]);
    }
  }
  *text.out += "ET\n";
}

void draw_lines(std::string* out, const StyleCommand& command, const Span& span,
                const Edges& edges) {
  const double left = edges.column_x[span.first_column];
  const double right = edges.column_x[span.last_column + 1];
  const double top = edges.row_y[span.first_row];
  const double bottom = edges.row_y[span.last_row + 1];
  // Colour and width are not restored afterwards, so each command sets both before drawing.
  append_colour(out, command.colour, "RG");
  append_number(out, command.number);
  *out += " w\n";
  if (command.word == StyleWord::BOX) {
    append_rectangle(out, left, bottom, right - left, top - bottom);
    *out += " S\n";
  } else if (command.word == StyleWord::INNERGRID) {
    // Starting one past the first column leaves out the outer edges; a span of one cell gets no
    // grid lines.
    for (int column = span.first_column + 1; column <= span.last_column; ++column) {
      append_line(out, edges.column_x[column], top, edges.column_x[column], bottom);
    }
    for (int row = span.first_row + 1; row <= span.last_row; ++row) {
      append_line(out, left, edges.row_y[row], right, edges.row_y[row]);
    }
  } else if (command.word == StyleWord::LINEBELOW) {
    // Unlike INNERGRID this includes the last row's lower edge: for the last two of three 20 pt
    // rows standing on y = 0, lines run at 20 and 0.
    for (int row = span.first_row; row <= span.last_row; ++row) {
      append_line(out, left, edges.row_y[row + 1], right, edges.row_y[row + 1]);
    }
  }
}

}  // namespace

void draw_table(ReportDocument* doc, const TableRows& rows,
                const std::vector<double>& column_widths, const std::vector<double>& row_heights,
                const std::vector<StyleCommand>& style, double x, double y) {
  const int columns = static_cast<int>(column_widths.size());
  const int row_total = static_cast<int>(std::min(rows.size(), row_heights.size()));
  if (columns == 0 || row_total == 0) return;
  const Edges edges = table_edges(column_widths, row_heights, x, y);
  std::vector<CellStyle> styles(static_cast<std::size_t>(columns) * row_total);
  for (const StyleCommand& command : style) {
    const Span span = resolve(command.range, columns, row_total);
    if (!is_empty(span)) apply_style(command, span, columns, &styles);
  }
  std::string* out = &doc->content;
  draw_backgrounds(out, styles, edges, columns, row_total);
  draw_texts(doc, rows, row_total, styles, edges, columns);
  for (const StyleCommand& command : style) {
    const Span span = resolve(command.range, columns, row_total);
    if (is_empty(span)) continue;
    if (command.word == StyleWord::BOX || command.word == StyleWord::INNERGRID ||
        command.word == StyleWord::LINEBELOW) {
      draw_lines(out, command, span, edges);
    }
  }
}
