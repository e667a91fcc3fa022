#include "report/report_drawing.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "pdf/document_pages.h"
#include "report/name_wrapping.h"
#include "report/page_breaking.h"
#include "report/report_layout.h"
#include "report/report_outline.h"
#include "report/row_fit.h"
#include "summary/summary_rows.h"

namespace {

// A table of the report: its rows kept (the module rows, the exclusion rows), or the source
// rows, made from the records as they are read; with the lines each row needs in the layout,
// and where its modules begin.
struct ReportTable {
  const ReportLayout* layout = nullptr;
  const CellRows* kept_rows = nullptr;       // the rows, when they are kept
  const RowWalk* source_records = nullptr;   // otherwise the records the rows are made from
  std::vector<std::uint32_t> line_counts{};  // line_counts[k] for row k
  std::vector<ModuleStart> module_starts{};  // in row order
  const DocumentFonts* fonts = nullptr;      // whose widths cut the names into lines
};

// Where the next row of a table is read from.
struct RowReading {
  std::size_t next_row = 0;  // of kept rows
  SourceRowCursor cursor;    // of source rows
};

// Appends the table's next row to *rows; false when no row is left.
bool read_table_row(const ReportTable& table, RowReading* reading, CellRows* rows) {
  if (table.source_records != nullptr) {
    return append_source_row(*table.source_records, &reading->cursor, rows);
  }
  if (reading->next_row == row_count(*table.kept_rows)) return false;
  append_row(rows, row_cells(*table.kept_rows, reading->next_row++));
  return true;
}

// The table's row `row` alone in *rows, read from the start: only a message needs it.
void read_row_alone(const ReportTable& table, std::size_t row, CellRows* rows) {
  RowReading reading;
  for (std::size_t k = 0; k <= row; ++k) {
    rows->cells.clear();
    read_table_row(table, &reading, rows);
  }
}

void count_lines(ReportTable* table) {
  RowReading reading;
  CellRows row;
  while (read_table_row(*table, &reading, &row)) {
    table->line_counts.push_back(row_line_count(*table->layout, row_cells(row, 0), table->fonts));
    row.cells.clear();
  }
}

ReportTable kept_table(const ReportLayout& layout, const CellRows& rows,
                       std::vector<ModuleStart> module_starts, const DocumentFonts* fonts) {
  ReportTable table{.layout = &layout,
                    .kept_rows = &rows,
                    .module_starts = std::move(module_starts),
                    .fonts = fonts};
  table.line_counts.reserve(row_count(rows));
  count_lines(&table);
  return table;
}

// The summary table of `kind`: a source report's rows are made from the records.
ReportTable summary_table(ReportKind kind, const ExportSummary& summary,
                          const DocumentFonts* fonts) {
  if (kind != ReportKind::source) {
    return kept_table(layout_of(kind), summary.summary_rows,
                      summary_module_starts(kind, summary.walk), fonts);
  }
  ReportTable table{.layout = &layout_of(kind),
                    .source_records = &summary.walk,
                    .module_starts = summary_module_starts(kind, summary.walk),
                    .fonts = fonts};
  table.line_counts.reserve(source_row_count(summary.walk));
  count_lines(&table);
  return table;
}

// Cuts the rows into pages and draws each the moment it is cut. A table that has pages gets an
// outline entry at its first page, with an entry for each module at the page of its first row.
bool draw_pages(ReportDocument* doc, const ReportTable& table, const PageHeading& heading,
                PageBuffers* buffers, std::vector<OutlineEntry>* outline, std::string* err) {
  OutlineEntry entry{
      .title = std::string(table.layout->title), .page = doc->page_objects.size(), .children = {}};
  std::size_t next_start = 0;
  std::size_t next_row = 0;
  PageRows page;
  RowReading reading;
  CellRows page_rows;
  const std::span<const std::uint32_t> line_counts(table.line_counts);
  while (next_page(table.line_counts, &next_row, &page)) {
    for (; next_start < table.module_starts.size() &&
           table.module_starts[next_start].first_row <= page.last;
         ++next_start) {
      entry.children.push_back(
          {table.module_starts[next_start].title, doc->page_objects.size(), {}});
    }
    page_rows.cells.clear();
    for (std::size_t row = page.first; row <= page.last; ++row) {
      read_table_row(table, &reading, &page_rows);
    }
    if (!compose_page(doc, *table.layout, heading, page_rows,
                      line_counts.subspan(page.first, page.last - page.first + 1), buffers, err)) {
      return false;
    }
  }
  if (doc->page_objects.size() > entry.page) outline->push_back(std::move(entry));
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

bool draw_report_pages(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                       const ExportSummary& summary, std::string_view export_name,
                       std::vector<OutlineEntry>* outline, std::string* err) {
  if (!register_font(doc, err)) return false;
  const ReportTable summary_section = summary_table(kind, summary, &doc->fonts);
  const ReportTable exclusion_section =
      kept_table(exclusion_layout(), summary.walk.exclusion_rows,
                 exclusion_module_starts(summary.walk.exclusion_rows), &doc->fonts);
  // A row so tall that its figures would fall below the page: no report then.
  for (const ReportTable* table : {&summary_section, &exclusion_section}) {
    if (const std::optional<std::size_t> row = row_beyond_page(table->line_counts)) {
      CellRows tallest;
      read_row_alone(*table, *row, &tallest);
      *err = row_beyond_page_error(*table->layout, row_cells(tallest, 0), table->line_counts[*row],
                                   export_name, table->fonts);
      return false;
    }
  }
  PageBuffers buffers;
  if (!draw_pages(doc, summary_section, heading, &buffers, outline, err) ||
      !draw_pages(doc, exclusion_section, heading, &buffers, outline, err)) {
    return false;
  }
  if (doc->page_objects.empty()) return draw_heading_only_page(doc, kind, heading, err);
  return true;
}

bool draw_report(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                 const ExportSummary& summary, std::string_view export_name, std::string* err) {
  std::vector<OutlineEntry> outline;
  return draw_report_pages(doc, kind, heading, summary, export_name, &outline, err) &&
         add_outline(doc, outline, err);
}
