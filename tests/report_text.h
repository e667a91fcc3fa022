// The text of a report as a reader's text extraction shows it, row by row. The reader is
// poppler's pdftotext, a program of the Linux build machine; a Windows test under Wine could
// start it but would never see its exit status, so there the report's text is not read: the
// Windows build's reports are compared with the Linux build's byte for byte instead.
#pragma once

#include <string>

// Whether report_text can read reports on this system.
extern const bool REPORT_TEXT_READABLE;

// pdftotext -layout's text of the report; fails the test when pdftotext fails.
std::string report_text(const std::string& pdf);

// Has Python's json module read the JSON summary back and compares it with the report's text
// and document information as pdftotext and pdfinfo give them (tests/check_summary_json.py);
// fails the test on any difference. Does nothing where report_text cannot read reports.
void expect_summary_matches_report(const std::string& json, const std::string& pdf);
