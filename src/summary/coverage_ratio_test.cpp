#include "summary/coverage_ratio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();

// Expected values are the correctly rounded quotients, worked out with exact rationals.
TEST(PercentRatio, IsTheNearestDoubleToTheExactQuotient) {
  struct Case {
    std::int64_t passed;
    std::int64_t total;
    double expected;
  };
  const Case cases[] = {
      {23, 80, 28.75},
      {49, 80, 61.25},
      {2, 3, 0x1.0aaaaaaaaaaabp+6},
      {15, 10, 150.0},
      {0, 7, 0.0},
      {0, -7, 0.0},
      {-5, 10, -50.0},
      // Products beyond 2^53 and totals beyond 2^53, where plain double division of the
      // rounded operands can be one unit off.
      {8742515960871040056, 3650611181638257975, 0x1.def6368a98e4ep+7},
      {445364781128590416, 7583925510670593843, 0x1.77d6c569daf95p+2},
      {545199280612002342, 5224397015519892655, 0x1.4df0c3ef831cdp+3},
      {5400667501681771727, 466387880446319124, 0x1.217e921cac2bcp+10},
      {MAX, 1, 0x1.9p+69},
      {MAX, 7, 0x1.c924924924925p+66},
      {MAX, MAX - 1, 100.0},
      {MIN, MAX, -100.0},
      {1, MAX, 0x1.9p-57},
      {MAX, -3, -0x1.0aaaaaaaaaaabp+68},
      // Exact ties between two doubles go to the even one.
      {(std::int64_t{1} << 53) + 1, 50, 0x1p+54},
      {(std::int64_t{1} << 53) + 3, 50, 0x1.0000000000002p+54},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_ratio(c.passed, c.total), c.expected) << c.passed << " / " << c.total;
  }
  EXPECT_FALSE(std::signbit(percent_ratio(0, -7)));
}

TEST(AddCounts, FailsOnlyOutsideTheSigned64BitRange) {
  struct Case {
    std::int64_t a;
    std::int64_t b;
    bool fits;
    std::int64_t sum;
  };
  const Case cases[] = {
      {3, 4, true, 7},
      {MAX - 1, 1, true, MAX},
      {MAX, 1, false, 0},
      {MIN, -1, false, 0},
      {MIN, MAX, true, -1},
  };
  for (const Case& c : cases) {
    std::int64_t sum = 0;
    EXPECT_EQ(add_counts(c.a, c.b, &sum), c.fits) << c.a << " + " << c.b;
    if (c.fits) {
      EXPECT_EQ(sum, c.sum);
    }
  }
}

}  // namespace
