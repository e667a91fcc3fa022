/*
 * Decodes the same bytes with decode_strictly and with glibc's iconv, and puts the first
 * disagreement into words. An empty text stands for agreement throughout: check_against_glibc
 * records only non-empty ones, and expect_no_differences turns the collected count into a single
 * gtest failure.
 */
#include "decode_tables/decoder_comparison.h"

#include <gtest/gtest.h>

#include "decode_tables/iconv_reference.h"
#include "decoding/strict_decode.h"

static std::string stop_point(const DecodeFailure& failure) {
  return std::to_string(failure.offset) + (failure.truncated ? " (incomplete)" : "");
}

std::string difference_from_glibc(const std::string& encoding, std::string_view bytes) {
  std::string ours_text;
  std::string their_text;
  DecodeFailure ours;
  DecodeFailure theirs;
  const bool ours_ok = decode_strictly(bytes, encoding, &ours_text, &ours);
  const bool their_ok = decode_with_iconv(bytes, encoding, &their_text, &theirs);
  if (ours_ok != their_ok) {
    return ours_ok ? "glibc refuses, ours decodes" : "ours refuses, glibc decodes";
  }
  if (ours_ok) return ours_text == their_text ? "" : "different text";
  // Both refused from here on, so the failures are compared instead of the texts.
  if (ours.unknown_encoding != theirs.unknown_encoding) return "name known to one only";
  if (ours.offset != theirs.offset || ours.truncated != theirs.truncated) {
    // An excused departure returns before byte and line are compared; if the converter cannot be
    // opened, the difference stands.
    IconvConverter converter;
    if (open_iconv(encoding, &converter)) {
      const bool departure = glibc_reports_past_the_character(&converter, bytes, ours, theirs);
      close_iconv(&converter);
      if (departure) return "";
    }
    return "ours stops at " + stop_point(ours) + ", glibc at " + stop_point(theirs);
  }
  if (ours.byte != theirs.byte || ours.line != theirs.line) return "different byte or line";
  return "";
}

void record_difference(Differences* differences, std::string_view bytes,
                       const std::string& what) {
  // Twelve differences give five lines of detail and a count of 12.
  if (differences->count < 5) differences->first += "\n  " + hex_bytes(bytes) + ": " + what;
  ++differences->count;
}

void check_against_glibc(Differences* differences, std::string_view bytes) {
  const std::string what = difference_from_glibc(differences->encoding, bytes);
  if (!what.empty()) record_difference(differences, bytes, what);
}

void expect_no_differences(const Differences& differences) {
  EXPECT_EQ(differences.count, 0u) << differences.encoding << differences.first;
}
