// The report's pages: the summary rows and the exclusion rows laid out in their tables, cut
// into pages and drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_outline.h"
#include "report/page_composition.h"
#include "summary/summarise_export.h"
#include "summary/summary_types.h"

// Draws the report's pages into *doc, a document made by create_document(): the font, the
// summary pages of `kind`, then the exclusion pages; a report without rows gets one page with its
// heading alone. *outline receives the entries that lead to each table and to each module's first
// row, for add_outline() once the summary is no longer needed. Returns false with a message
// naming the export when a row is too tall for its figures to show on a page, or naming the
// report when the document fails.
bool draw_report_pages(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                       const ExportSummary& summary, std::string_view export_name,
                       std::vector<OutlineEntry>* outline, std::string* err);

// draw_report_pages() and the outline at once.
bool draw_report(ReportDocument* doc, ReportKind kind, const PageHeading& heading,
                 const ExportSummary& summary, std::string_view export_name, std::string* err);
