/*
 * Tests the gate in two halves: parse_threshold() turns text into whole digits and a count of
 * decimals, and gate_failure() weighs those against a project's counts. Most cases sit in tables
 * that each test walks, giving the exact message or an empty string for a pass. The totals come
 * from totals_of(), and the last test then spoils them one field at a time, so that each refusal
 * is reached with the checks before it satisfied.
 */
#include "run/coverage_gate.h"

#include <gtest/gtest.h>

namespace {

// Fills the positions that names_of() reads: 0 and 1 for C0, 2 and 3 for C1. Branch coverage is
// fixed at 3 of 4; without `branches` those two counts keep their default state, which the gate
// reports as having no branch routes.
ProjectTotals totals_of(std::int64_t effective, std::int64_t passed, bool branches = true) {
  ProjectTotals totals;
  totals.counts[0] = {effective, true};
  totals.counts[1] = {passed, true};
  if (branches) {
    totals.counts[2] = {4, true};
    totals.counts[3] = {3, true};
  }
  return totals;
}

// The digits are the text without its point, so "94.95" gives 9495 with 2 decimals and "007.5"
// gives 75 with 1. "100.01" fails on range, as 10001 exceeds 100 × 10^2, while "1000" fails on
// having more than three whole digits and "0.0000000001" on its tenth decimal.
TEST(CoverageGate, ThresholdsAreDecimalsFromZeroToAHundred) {
  const struct {
    const char* text;
    bool taken;
    std::int64_t digits;
    int decimals;
  } cases[] = {
      {"95", true, 95, 0},         {"94.95", true, 9495, 2},  {"0", true, 0, 0},
      {"100", true, 100, 0},       {"100.000", true, 100000, 3},
      {"0.000000001", true, 1, 9}, {"007.5", true, 75, 1},
      {"100.01", false, 0, 0},     {"101", false, 0, 0},      {"1000", false, 0, 0},
      {"", false, 0, 0},           {"-1", false, 0, 0},       {"+5", false, 0, 0},
      {"95%", false, 0, 0},        {"9.5e1", false, 0, 0},    {".5", false, 0, 0},
      {"5.", false, 0, 0},         {" 5", false, 0, 0},       {"1.2.3", false, 0, 0},
      {"0.0000000001", false, 0, 0},
  };
  for (const auto& c : cases) {
    CoverageThreshold threshold;
    EXPECT_EQ(parse_threshold(c.text, &threshold), c.taken) << c.text;
    // A refused text leaves the threshold unassigned, so its fields are not compared.
    if (!c.taken) continue;
    EXPECT_EQ(threshold.text, c.text);
    EXPECT_EQ(threshold.digits, c.digits) << c.text;
    EXPECT_EQ(threshold.decimals, c.decimals) << c.text;
  }
}

// Compared on the counts: 94.95 % is below 95 and 95 % is not; no rounding of the figure or of
// a binary fraction decides.
TEST(CoverageGate, TheCountsDecideExactly) {
  // Two thirds shows the exact edge: 2 × 100 × 10^9 is 200000000000, against 66666666666 × 3 =
  // 199999999998, which passes, and 66666666667 × 3 = 200000000001, which fails. The INT64_MAX row
  // needs the 128-bit products, since its passed count times 100 does not fit in 64 bits.
  const struct {
    std::int64_t effective, passed;
    const char* threshold;
    const char* failure;
  } cases[] = {
      {2000, 1899, "95", "C0 94.95% (1899 of 2000 effective test points) is below "
                         "--fail-under-c0 95%"},
      {20, 19, "95", ""},
      {20, 19, "95.000000001", "C0 95.00% (19 of 20 effective test points) is below "
                               "--fail-under-c0 95.000000001%"},
      {3, 2, "66.666666666", ""},
      {3, 2, "66.666666667", "C0 66.66% (2 of 3 effective test points) is below "
                             "--fail-under-c0 66.666666667%"},
      {10, 10, "100", ""},
      {10, 15, "100", ""},  // coverage is not capped
      {10, 0, "0", ""},
      {INT64_MAX, INT64_MAX - 1, "100", "C0 99.99% (9223372036854775806 of 9223372036854775807 "
                                        "effective test points) is below --fail-under-c0 100%"},
  };
  for (const auto& c : cases) {
    CoverageThreshold threshold;
    ASSERT_TRUE(parse_threshold(c.threshold, &threshold));
    EXPECT_EQ(gate_failure(CoverageFigure::c0, totals_of(c.effective, c.passed), threshold),
              c.failure)
        << c.passed << " of " << c.effective << " against " << c.threshold;
  }
}

// A project without the counts a coverage is taken from has none, and fails the gate.
TEST(CoverageGate, NoCoverageFailsTheGate) {
  CoverageThreshold zero;
  ASSERT_TRUE(parse_threshold("0", &zero));
  EXPECT_EQ(gate_failure(CoverageFigure::c1, totals_of(10, 5, false), zero),
            "the project has no C1 to check against --fail-under-c1 0: it has no branch routes");
  EXPECT_EQ(gate_failure(CoverageFigure::c0, totals_of(0, 0), zero),
            "the project has no C0 to check against --fail-under-c0 0: it has no effective "
            "test points");
  // The counts here would pass, so the failure shows that an undefined total is looked at before
  // them.
  ProjectTotals undefined = totals_of(10, 5);
  undefined.undefined = "passed test points (column 5) of module \"A\", source \"a.c\" is "
                        "neither a whole number nor \"X\", got \"\"";
  EXPECT_EQ(gate_failure(CoverageFigure::c0, undefined, zero),
            "the project has no C0 to check against --fail-under-c0 0: its totals have no "
            "value, as " + undefined.undefined);
  EXPECT_EQ(gate_failure(CoverageFigure::c1, totals_of(10, 5), zero), "");
  // Passed counts that every record marks "X" have no total beside the effective ones (the
  // report shows -1): the coverage is not 0 of 10, it is not defined.
  ProjectTotals passed_absent = totals_of(10, 0);
  // The totals at 0 and 2 stay present and above zero, so only the missing passed counts can fail
  // the gate.
  passed_absent.counts[1] = {};
  passed_absent.counts[3] = {};
  EXPECT_EQ(gate_failure(CoverageFigure::c0, passed_absent, zero),
            "the project has no C0 to check against --fail-under-c0 0: every record marks its "
            "passed test points \"X\"");
  EXPECT_EQ(gate_failure(CoverageFigure::c1, passed_absent, zero),
            "the project has no C1 to check against --fail-under-c1 0: every record marks its "
            "passed branch routes \"X\"");
}

}  // namespace
