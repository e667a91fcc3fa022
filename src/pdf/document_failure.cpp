/*
 * Joins the file's name, what failed and why with colons, as in "report.pdf: cannot write the
 * report: not enough memory".
 */
#include "pdf/document_failure.h"

#include "base/located_error.h"

std::string report_failure(const std::string& file_name, std::string_view what,
                           std::string_view why) {
  return located_error(file_name, 0, std::string(what) + ": " + std::string(why));
}

std::string write_failure(const std::string& file_name, std::string_view why) {
  return report_failure(file_name, "cannot write the report", why);
}
