#include "report/report_drawing.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "report/name_wrapping.h"
#include "report/page_breaking.h"
#include "report/pdf_outline.h"
#include "report/report_layout.h"
#include "report/report_outline.h"
#include "report/row_fit.h"

namespace {

// A table's rows with the lines each needs in its layout, and where its modules begin.
struct LaidOutRows {
  const ReportLayout* layout = nullptr;
  const CellRows* rows = nullptr;
  std::vector<std::uint32_t> line_counts;  // line_counts[k] for rows[k]
  std::vector<ModuleStart> module_starts;  // in row order
};

LaidOutRows lay_out(const ReportLayout& layout, const CellRows& rows,
                    std::vector<ModuleStart> module_starts) {
  LaidOutRows laid_out{&layout, &rows, {}, std::move(module_starts)};
  laid_out.line_counts.reserve(row_count(rows));
  for (std::size_t row = 0; row < row_count(rows); ++row) {
    laid_out.line_counts.push_back(row_line_count(layout, row_cells(rows, row)));
  }
  return laid_out;
}

// Cuts the rows into pages and draws each the moment it is cut. A table that has pages gets an
// outline entry at its first page, with an entry for each module at the page of its first row.
bool draw_pages(ReportDocument* doc, const LaidOutRows& table, const PageHeading& heading,
                PageBuffers* buffers, std::vector<OutlineEntry>* outline, std::string* err) {
  OutlineEntry entry{std::string(table.layout->title), doc->page_count, {}};
  std::size_t next_start = 0;
  std::size_t next_row = 0;
  PageRows page;
  while (next_page(table.line_counts, &next_row, &page)) {
    for (; next_start < table.module_starts.size() &&
           table.module_starts[next_start].first_row <= page.last;
         ++next_start) {
      entry.children.push_back({table.module_starts[next_start].title, doc->page_count, {}});
    }
    if (!compose_page(doc, *table.layout, heading, *table.rows, table.line_counts, page, buffers,
                      err)) {
      return false;
    }
  }
  if (doc->page_count > entry.page) outline->push_back(std::move(entry));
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
  const LaidOutRows summary_table = lay_out(layout_of(kind), summary.summary_rows,
                                            summary_module_starts(kind, summary.walk));
  const LaidOutRows exclusion_table =
      lay_out(exclusion_layout(), summary.walk.exclusion_rows,
              exclusion_module_starts(summary.walk.exclusion_rows));
  // A row so tall that its figures would fall below the page: no report then.
  for (const LaidOutRows* table : {&summary_table, &exclusion_table}) {
    if (!rows_fit_on_page(*table->layout, *table->rows, table->line_counts, export_name, err)) {
      return false;
    }
  }
  PageBuffers buffers;
  std::vector<OutlineEntry> outline;
  if (!draw_pages(doc, summary_table, heading, &buffers, &outline, err) ||
      !draw_pages(doc, exclusion_table, heading, &buffers, &outline, err)) {
    return false;
  }
  if (doc->page_count == 0) return draw_heading_only_page(doc, kind, heading, err);
  return add_outline(doc, outline, err);
}
