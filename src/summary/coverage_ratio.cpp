#include "summary/coverage_ratio.h"

#include <cmath>

bool add_counts(std::int64_t a, std::int64_t b, std::int64_t* sum) {
  return !__builtin_add_overflow(a, b, sum);
}

using u128 = unsigned __int128;

static int bit_length(u128 value) {
  int bits = 0;
  while (value != 0) {
    value >>= 1;
    ++bits;
  }
  return bits;
}

static u128 magnitude(__int128 value) {
  return value < 0 ? static_cast<u128>(-value) : static_cast<u128>(value);
}

// Below 2^53 both numbers are exact doubles, and IEEE division of exact operands is
// correctly rounded.
static constexpr std::int64_t EXACT_DOUBLE_LIMIT = std::int64_t{1} << 53;
static constexpr int DOUBLE_MANTISSA_BITS = 53;

// numerator / denominator (both > 0) rounded to nearest, ties to even, done in integers:
// scale the numerator so that the quotient carries at least two bits beyond a double's 53,
// then round those bits together with the remainder, which only tells whether anything is
// left below them.
static double divide_rounded(u128 numerator, u128 denominator) {
  // The quotient of the scaled numerator is at least 2^54. The numerator has at most 70
  // bits and the denominator at most 64, so the scaled numerator stays within 55 + 64 bits.
  const int gap = DOUBLE_MANTISSA_BITS + 2 + bit_length(denominator) - bit_length(numerator);
  const int scale = gap > 0 ? gap : 0;
  const u128 scaled = numerator << scale;
  const u128 quotient = scaled / denominator;
  const bool sticky = scaled % denominator != 0;
  const int drop = bit_length(quotient) - DOUBLE_MANTISSA_BITS;
  u128 mantissa = quotient >> drop;
  const u128 dropped = quotient & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  if (dropped > half || (dropped == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
  // A mantissa carried up to 2^53 is still exact as a double.
  return std::ldexp(static_cast<double>(mantissa), drop - scale);
}

double percent_ratio(std::int64_t passed, std::int64_t total) {
  const __int128 product = static_cast<__int128>(passed) * 100;
  if (product == 0) return 0.0;  // no negative zero beside a negative total
  if (product > -EXACT_DOUBLE_LIMIT && product < EXACT_DOUBLE_LIMIT &&
      total > -EXACT_DOUBLE_LIMIT && total < EXACT_DOUBLE_LIMIT) {
    return static_cast<double>(product) / static_cast<double>(total);
  }
  const bool negative = (product < 0) != (total < 0);
  const double ratio = divide_rounded(magnitude(product), magnitude(total));
  return negative ? -ratio : ratio;
}
