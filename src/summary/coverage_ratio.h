// Exact arithmetic for coverage figures: sums of 64-bit counts that must not wrap, and the
// percentage passed × 100 / total as the double nearest to its exact value.
#pragma once

#include <cstdint>

// True with *sum = a + b, or false when the sum leaves the signed 64-bit range.
bool add_counts(std::int64_t a, std::int64_t b, std::int64_t* sum);

// The double nearest to the exact rational passed × 100 / total (ties to even). total must not
// be 0. The product is formed in 128 bits, so no count in the 64-bit range can overflow it.
double percent_ratio(std::int64_t passed, std::int64_t total);
