/*
 * Turns one page's rows into drawing calls on an open document. compose_page() wraps the names
 * into the caller's reusable buffers, takes the row heights from the given line counts, draws the
 * heading and then the table, and ends the page last. Positions are kept in millimetres up from
 * the page's bottom edge and become points through mm() just before drawing.
 */
#include "report/page_composition.h"

#include "pdf/content_stream.h"
#include "pdf/document_pages.h"
#include "report/name_wrapping.h"

namespace {

double mm(double millimetres) { return millimetres * POINTS_PER_MM; }

void draw_prefixed(ReportDocument* doc, double x, double y, std::string_view prefix,
                   const std::string& value) {
  std::string line;
  line.reserve(prefix.size() + value.size());
  line += prefix;
  line += value;
  draw_string(doc, x, y, line);
}

}  // namespace

void draw_heading(ReportDocument* doc, const ReportLayout& layout, const PageHeading& heading) {
  const double x = mm(layout.left_edge_mm);
  set_font(doc, TITLE_FONT_SIZE);
  draw_string(doc, x, mm(TITLE_BASELINE_MM), layout.title);
  set_font(doc, HEADING_FONT_SIZE);
  draw_prefixed(doc, x, mm(DATE_BASELINE_MM), DATE_PREFIX, heading.date);
  draw_prefixed(doc, x, mm(SOURCE_BASELINE_MM), SOURCE_PREFIX, heading.project_file_name);
}

double data_height_mm(std::uint32_t lines) { return LINE_HEIGHT_MM * lines; }

bool compose_page(ReportDocument* doc, const ReportLayout& layout, const PageHeading& heading,
                  const CellRows& page_rows, std::span<const std::uint32_t> line_counts,
                  PageBuffers* buffers, std::string* err) {
  const std::size_t rows = row_count(page_rows);
  buffers->store.texts.clear();
  // Sized before the loop because `rows` keeps pointers to these elements; growing the vector
  // later could move them and leave the pointers dangling.
  buffers->wrapped.resize(rows);
  buffers->rows.clear();
  buffers->row_heights.clear();
  buffers->rows.push_back(&layout.header);
  buffers->row_heights.push_back(mm(HEADER_ROW_HEIGHT_MM));
  std::uint32_t lines = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    std::vector<CellValue>& wrapped = buffers->wrapped[row];
    wrap_row(layout, row_cells(page_rows, row), &buffers->store, &wrapped, &doc->fonts);
    buffers->rows.push_back(&wrapped);
    // line_counts needs an entry for every row of the page.
    buffers->row_heights.push_back(mm(data_height_mm(line_counts[row])));
    lines += line_counts[row];
  }
  draw_heading(doc, layout, heading);
  // The bottom edge drops as lines are added, so the table's top stays put: at 6 mm a line, 25
  // lines lower it 150 mm, from 170 to 20.
  draw_table(doc, buffers->rows, layout.column_widths, buffers->row_heights, layout.style,
             mm(layout.left_edge_mm), mm(TABLE_BOTTOM_BASE_MM - data_height_mm(lines)));
  return end_page(doc, err);
}
