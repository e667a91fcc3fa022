/*
 * Runs pdftotext through the shell; a nonzero exit fails the test without stopping it, so whatever
 * text came out is still returned.
 */
#include "report_text.h"

#include <gtest/gtest.h>

#include "support/commands.h"

const bool REPORT_TEXT_READABLE = true;

std::string report_text(const std::string& pdf) {
  const ProcessResult text = run_command("pdftotext -layout '" + pdf + "' -");
  EXPECT_EQ(text.status, 0) << text.err;
  return text.out;
}
