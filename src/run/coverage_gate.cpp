#include "run/coverage_gate.h"

#include <charconv>

namespace {

constexpr std::int64_t HUNDRED_PERCENT = 100;

struct FigureNames {
  const char* name;         // "C0", "C1"
  const char* option;       // as the command line spells it
  const char* total;        // what the denominator counts
  const char* passed_name;  // what the numerator counts
  std::size_t passed;       // positions in the totals
  std::size_t of;
};

FigureNames names_of(CoverageFigure figure) {
  if (figure == CoverageFigure::c0) {
    return {.name = "C0",
            .option = "--fail-under-c0",
            .total = "effective test points",
            .passed_name = "passed test points",
            .passed = 1,
            .of = 0};
  }
  return {.name = "C1",
          .option = "--fail-under-c1",
          .total = "branch routes",
          .passed_name = "passed branch routes",
          .passed = 3,
          .of = 2};
}

__int128 power_of_ten(int exponent) {
  __int128 value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// passed / total in percent, rounded down to hundredths, as "94.95": never shown as the
// threshold where it is below it.
std::string percent_rounded_down(std::int64_t passed, std::int64_t total) {
  // Scaled up before dividing: 1899 of 2000 gives 18990000 / 2000 = 9495, shown as "94.95". The
  // total must not be zero, which gate_failure rules out first.
  const __int128 hundredths = static_cast<__int128>(passed) * HUNDRED_PERCENT * 100 / total;
  const auto whole = static_cast<long long>(hundredths / 100);
  const auto rest = static_cast<int>(hundredths % 100);
  return std::to_string(whole) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

bool parse_threshold(std::string_view text, CoverageThreshold* threshold) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto all_digits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction) ||
      (point != std::string_view::npos && fraction.empty()) ||
      fraction.size() > static_cast<std::size_t>(MAX_THRESHOLD_DECIMALS) || whole.size() > 3) {
    return false;
  }
  std::int64_t value = 0;
  for (const char c : whole) value = value * 10 + (c - '0');
  for (const char c : fraction) value = value * 10 + (c - '0');
  const int decimals = static_cast<int>(fraction.size());
  if (value > HUNDRED_PERCENT * static_cast<std::int64_t>(power_of_ten(decimals))) return false;
  *threshold = CoverageThreshold{.text = std::string(text), .digits = value, .decimals = decimals};
  return true;
}

std::string gate_failure(CoverageFigure figure, const ProjectTotals& totals,
                         const CoverageThreshold& threshold) {
  const FigureNames names = names_of(figure);
  const std::string gate = std::string(names.option) + " " + threshold.text;
  if (!totals.undefined.empty()) {
    return "the project has no " + std::string(names.name) + " to check against " + gate +
           ": its totals have no value, as " + totals.undefined;
  }
  const CountTotal& of = totals.counts[names.of];
  const CountTotal& passed = totals.counts[names.passed];
  const std::string no_figure =
      "the project has no " + std::string(names.name) + " to check against " + gate + ": ";
  if (!of.present || of.sum <= 0) return no_figure + "it has no " + names.total;
  // A passed total that every record marks "X" is absent, not 0 (the totals show -1): the
  // coverage it would give is not defined, so it must not pass even a threshold of 0.
  if (!passed.present) {
    return no_figure + "every record marks its " + names.passed_name + " \"X\"";
  }
  const std::int64_t passed_sum = passed.sum;
  // passed / of × 100 < digits / 10^decimals, in whole numbers.
  const __int128 left =
      static_cast<__int128>(passed_sum) * HUNDRED_PERCENT * power_of_ten(threshold.decimals);
  const __int128 right = static_cast<__int128>(threshold.digits) * of.sum;
  if (left >= right) return {};
  return std::string(names.name) + " " + percent_rounded_down(passed_sum, of.sum) + "% (" +
         std::to_string(passed_sum) + " of " + std::to_string(of.sum) + " " + names.total +
         ") is below " + gate + "%";
}
