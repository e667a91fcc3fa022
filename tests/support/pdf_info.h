// What pdfinfo, the viewer-side tool, says of a PDF file.
#pragma once

#include <string>

struct PdfInfo {
  int status = -1;   // pdfinfo's exit status
  std::string text;  // all it printed, for checks of other lines and for messages
  int pages = -1;    // -1 when it shows no page count
};

PdfInfo read_pdf_info(const std::string& pdf);
// The number of pages pdfinfo counts, or -1 when it cannot read the file.
int page_count(const std::string& pdf);
