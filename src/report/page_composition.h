// Composing one report page: title, date and source lines, and the table of the page's rows.
#pragma once

#include <string>
#include <vector>

#include "export/cell_value.h"
#include "report/page_breaking.h"
#include "report/pdf_document.h"
#include "report/report_layout.h"
#include "run/run_settings.h"
#include "summary/summary_types.h"

// Lists reused from page to page, so that composing a page allocates nothing once warm.
struct PageBuffers {
  TableRows rows;
  std::vector<double> row_heights;
};

// Draws the title, the date line and the source line of a page in the layout.
void draw_heading(ReportDocument* doc, const ReportLayout& layout, const RunSettings& settings);

// The height in millimetres of the data rows of a page: LINE_HEIGHT_MM per text line.
double data_height_mm(std::uint32_t lines);

// Draws one page: the heading and the table of rows page.first..page.last of `table_rows`,
// whose line counts are in `line_counts`, then ends the page. Returns false with a message
// when the page cannot be added to the document.
bool compose_page(ReportDocument* doc, const ReportLayout& layout, const RunSettings& settings,
                  const std::vector<std::vector<CellValue>>& table_rows,
                  const LineCountMap& line_counts, const PageRows& page, PageBuffers* buffers,
                  std::string* err);
