#include "support/pdf_info.h"

#include <regex>

#include "support/commands.h"

PdfInfo read_pdf_info(const std::string& pdf) {
  const ProcessResult run = run_command("pdfinfo '" + pdf + "'");
  PdfInfo info;
  info.status = run.status;
  info.text = run.out + run.err;
  std::smatch match;
  if (run.status == 0 && std::regex_search(run.out, match, std::regex("Pages:\\s+(\\d+)"))) {
    info.pages = std::stoi(match[1]);
  }
  return info;
}

int page_count(const std::string& pdf) { return read_pdf_info(pdf).pages; }
