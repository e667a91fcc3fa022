// The report stage: names the report file, draws every page and saves the PDF.
#pragma once

#include <cstddef>
#include <string>

#include "export/export_table.h"
#include "report/pdf_document.h"
#include "run/run_settings.h"

// The report's file name: the project name without ".zlcprj", the report kind, the analysis
// kind and the date.
std::string report_file_name(const RunSettings& settings);

// Merges the rows, builds the summary and exclusion pages and saves them as the report in the
// working folder. The file appears only when complete: on failure an earlier report of the
// same name is left as it was and nothing partial remains. Returns false with a message.
bool make(const RunSettings& settings, const ExportTable& rows, std::string* err);

// Draws the whole report into *doc, as make() does before saving it: the summary and exclusion
// pages, or the heading-only page. Nothing is written to disk. Returns false with a message.
bool draw_report(ReportDocument* doc, const RunSettings& settings, const ExportTable& rows,
                 std::string* err);

// The same report drawn into *pdf instead of a file, with *page_count the pages the page
// breaking cut (at least one). Returns false with a message, as make() does.
bool render_report(const RunSettings& settings, const ExportTable& rows, std::string* pdf,
                   std::size_t* page_count, std::string* err);
