#include "report/report_make.h"

#include <string>
#include <vector>

#include "report/page_breaking.h"
#include "report/page_composition.h"
#include "report/pdf_document.h"
#include "report/report_layout.h"
#include "report/row_fit.h"
#include "summary/summarise_rows.h"

namespace {

// Cuts the rows into pages and draws each the moment it is cut.
bool draw_pages(ReportDocument* doc, const ReportLayout& layout, const RunSettings& settings,
                const std::vector<std::vector<CellValue>>& table_rows,
                const LineCountMap& line_counts, PageBuffers* buffers, std::string* err) {
  // Every row has exactly one line count; a mismatch would draw rows that do not exist.
  if (line_counts.counts.size() != table_rows.size()) {
    *err = "the report has " + std::to_string(table_rows.size()) + " rows but " +
           std::to_string(line_counts.counts.size()) + " line counts";
    return false;
  }
  std::size_t next_row = 0;
  PageRows page;
  while (next_page(line_counts, &next_row, &page)) {
    if (!compose_page(doc, layout, settings, table_rows, line_counts, page, buffers, err)) {
      return false;
    }
  }
  return true;
}

// Merges the rows, builds the summary rows and draws the summary pages, then the exclusion
// pages. Returns false with a message on the first row or figure that has no defined result.
bool print_string(ReportDocument* doc, const RunSettings& settings, const ExportTable& rows,
                  std::string* err) {
  if (!register_font(doc, err)) return false;
  ExportSummary summary;
  if (!summarise_rows(rows, settings.summary_type, &summary, err)) return false;
  const RowWalk& walk = summary.walk;
  // A row so tall that its figures would fall below the page: no report then.
  if (!rows_fit_on_page(summary.temp_pdf_data, summary.new_line_dict, rows.export_name, err) ||
      !rows_fit_on_page(walk.exclusion_list, walk.exclusion_newline_dict, rows.export_name,
                        err)) {
    return false;
  }
  PageBuffers buffers;
  const ReportLayout& summary_layout =
      settings.summary_type == SUMMARY_TYPE_MODULE ? module_layout() : source_layout();
  return draw_pages(doc, summary_layout, settings, summary.temp_pdf_data, summary.new_line_dict,
                    &buffers, err) &&
         draw_pages(doc, exclusion_layout(), settings, walk.exclusion_list,
                    walk.exclusion_newline_dict, &buffers, err);
}

// The page of a report that has no rows to show: a PDF without pages is not opened by every
// viewer, so such a report gets one page with its heading (title, date and source) and no
// table, which still tells the reader which project and day it covers. Reports of the two
// summary kinds take the summary title; any other kind has only exclusion pages, so it
// takes theirs.
bool draw_heading_only_page(ReportDocument* doc, const RunSettings& settings, std::string* err) {
  const ReportLayout& layout = settings.summary_type == SUMMARY_TYPE_MODULE ? module_layout()
                               : settings.summary_type == SUMMARY_TYPE_SRC  ? source_layout()
                                                                            : exclusion_layout();
  draw_heading(doc, layout, settings);
  return end_page(doc, err);
}

}  // namespace

bool draw_report(ReportDocument* doc, const RunSettings& settings, const ExportTable& rows,
                 std::string* err) {
  if (!set_info(doc, report_file_name(settings), err)) return false;
  if (!print_string(doc, settings, rows, err)) return false;
  return doc->page_count != 0 || draw_heading_only_page(doc, settings, err);
}

bool make(const RunSettings& settings, const ExportTable& rows, std::string* err) {
  ReportDocument doc;
  return draw_report(&doc, settings, rows, err) && save_document(&doc, err);
}

bool render_report(const RunSettings& settings, const ExportTable& rows, std::string* pdf,
                   std::size_t* page_count, std::string* err) {
  ReportDocument doc;
  if (!draw_report(&doc, settings, rows, err)) return false;
  *page_count = doc.page_count;
  return render_document(&doc, pdf, err);
}
