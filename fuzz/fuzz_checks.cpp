/*
 * Aborts the process on a failed check, so that the fuzzer keeps the input as a crash.
 */
#include "fuzz_checks.h"

#include <cstdio>
#include <cstdlib>

void fuzz_require(bool condition, std::string_view what) {
  if (condition) return;
  // A string_view need not end in a null byte, so its length goes along as the precision.
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void require_located_message(const std::string& err, std::string_view export_name) {
  fuzz_require(!err.empty(), "a failure without a message");
  fuzz_require(err.find('\n') == std::string::npos && err.find('\r') == std::string::npos,
               "a message of more than one line: " + err);
  fuzz_require(err.starts_with(std::string(export_name) + ":"),
               "a message not naming the export: " + err);
}
