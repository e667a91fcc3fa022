// Composing one report page: title, date and source lines, and the table of the page's rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "export/cell_value.h"
#include "pdf/pdf_document.h"
#include "report/report_layout.h"
#include "summary/cell_rows.h"

// What the heading of every page shows under the layout's title.
struct PageHeading {
  std::string date;               // the run's date, "YYYY/MM/DD"
  std::string project_file_name;  // the project file, whole and with its extension
};

// Lists reused from page to page, so that composing a page allocates little once warm.
struct PageBuffers {
  TextStore store;                                // the page's wrapped names
  std::vector<std::vector<CellValue>> wrapped;    // the page's rows as printed
  TableRows rows;
  std::vector<double> row_heights;
};

// Draws the title, the date line and the source line of a page in the layout.
void draw_heading(ReportDocument* doc, const ReportLayout& layout, const PageHeading& heading);

// The height in millimetres of the data rows of a page: LINE_HEIGHT_MM per text line.
double data_height_mm(std::uint32_t lines);

// Draws one page: the heading and the table of `page_rows`, their names wrapped to the layout,
// row k as high as line_counts[k] says, then ends the page. Returns false with a message when
// the page cannot be added to the document.
bool compose_page(ReportDocument* doc, const ReportLayout& layout, const PageHeading& heading,
                  const CellRows& page_rows, std::span<const std::uint32_t> line_counts,
                  PageBuffers* buffers, std::string* err);
