#include "report_text.h"

const bool REPORT_TEXT_READABLE = false;

std::string report_text(const std::string&) { return ""; }

void expect_summary_matches_report(const std::string&, const std::string&) {}
