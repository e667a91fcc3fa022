/*
 * Runs pdftotext and a Python script through the shell, and turns a nonzero exit status into a
 * test failure.
 */
#include "report_text.h"

#include <gtest/gtest.h>

#include "support/commands.h"

const bool REPORT_TEXT_READABLE = true;

std::string report_text(const std::string& pdf) {
  const ProcessResult text = run_command("pdftotext -layout '" + pdf + "' -");
  // A failure here does not stop the test: the caller still gets whatever was extracted.
  EXPECT_EQ(text.status, 0) << text.err;
  return text.out;
}

void expect_summary_matches_report(const std::string& json, const std::string& pdf) {
  const ProcessResult check = run_command(std::string("python3 '") + CHECK_SUMMARY_JSON_SCRIPT +
                                          "' '" + json + "' '" + pdf + "'");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}
