#include "support/pdf_info.h"

#include <sstream>

#include "support/commands.h"

namespace {

// pdfinfo shows the count on a line of its own: "Pages:" and the number, after blanks.
int shown_pages(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("Pages:")) continue;
    std::istringstream count(line.substr(6));
    int pages = -1;
    if (count >> pages) return pages;
  }
  return -1;
}

}  // namespace

PdfInfo read_pdf_info(const std::string& pdf) {
  const ProcessResult run = run_command("pdfinfo '" + pdf + "'");
  PdfInfo info;
  info.status = run.status;
  info.text = run.out + run.err;
  if (run.status == 0) info.pages = shown_pages(run.out);
  return info;
}

int page_count(const std::string& pdf) { return read_pdf_info(pdf).pages; }
