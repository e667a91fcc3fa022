#include "report/report_drawing.h"

#include <cstdint>
#include <vector>

#include "report/name_wrapping.h"
#include "report/page_breaking.h"
#include "report/report_layout.h"
#include "report/row_fit.h"

namespace {

// A table's rows with the lines each needs in its layout.
struct LaidOutRows {
  const ReportLayout* layout = nullptr;
  const std::vector<std::vector<CellValue>>* rows = nullptr;
  std::vector<std::uint32_t> line_counts;  // line_counts[k] for rows[k]
};

LaidOutRows lay_out(const ReportLayout& layout, const std::vector<std::vector<CellValue>>& rows) {
  LaidOutRows laid_out{&layout, &rows, {}};
  laid_out.line_counts.reserve(rows.size());
  for (const std::vector<CellValue>& row : rows) {
    laid_out.line_counts.push_back(row_line_count(layout, row));
  }
  return laid_out;
}

// Cuts the rows into pages and draws each the moment it is cut.
bool draw_pages(ReportDocument* doc, const LaidOutRows& table, const PageHeading& heading,
                PageBuffers* buffers, std::string* err) {
  std::size_t next_row = 0;
  PageRows page;
  while (next_page(table.line_counts, &next_row, &page)) {
    if (!compose_page(doc, *table.layout, heading, *table.rows, table.line_counts, page, buffers,
                      err)) {
      return false;
    }
  }
  return true;
}

// The page of a report that has no rows to show: a PDF without pages is not opened by every
// viewer, so such a report gets one page with its heading (title, date and source) and no
// table, which still tells the reader which project and day it covers.
bool draw_heading_only_page(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                            std::string* err) {
  draw_heading(doc, layout_of(kind), heading);
  return end_page(doc, err);
}

}  // namespace

bool draw_report(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                 const ExportSummary& summary, std::string_view export_name, std::string* err) {
  if (!register_font(doc, err)) return false;
  const LaidOutRows summary_table = lay_out(layout_of(kind), summary.summary_rows);
  const LaidOutRows exclusion_table = lay_out(exclusion_layout(), summary.walk.exclusion_rows);
  // A row so tall that its figures would fall below the page: no report then.
  for (const LaidOutRows* table : {&summary_table, &exclusion_table}) {
    if (!rows_fit_on_page(*table->layout, *table->rows, table->line_counts, export_name, err)) {
      return false;
    }
  }
  PageBuffers buffers;
  if (!draw_pages(doc, summary_table, heading, &buffers, err) ||
      !draw_pages(doc, exclusion_table, heading, &buffers, err)) {
    return false;
  }
  return doc->page_count != 0 || draw_heading_only_page(doc, kind, heading, err);
}
