// What the proofs of the decoders share: comparing covreport's decoder with glibc's on some
// bytes, and collecting the differences of one encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Compares decode_strictly with glibc's decode on `bytes`: the same success and text, or the
// same offset, kind of failure, byte and line; "" when they agree (or differ only where glibc
// reports a refused character past it), else what differs.
std::string difference_from_glibc(const std::string& encoding, std::string_view bytes);

// The differences found in one encoding, the first few in full.
struct Differences {
  std::string encoding;
  std::size_t count = 0;
  std::string first;
};

void record_difference(Differences* differences, std::string_view bytes, const std::string& what);

// Compares the decoders on `bytes` and records any difference.
void check_against_glibc(Differences* differences, std::string_view bytes);

// A gtest failure listing the differences, if there are any.
void expect_no_differences(const Differences& differences);
