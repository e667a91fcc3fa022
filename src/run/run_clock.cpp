#include "run/run_clock.h"

#include <cstdio>

namespace {
constexpr std::chrono::hours JST_OFFSET{9};
}

RunDates jst_dates(std::chrono::system_clock::time_point now) {
  const auto jst_day = std::chrono::floor<std::chrono::days>(now + JST_OFFSET);
  const std::chrono::year_month_day date{jst_day};
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  char d[32];
  char ymd[32];
  std::snprintf(d, sizeof d, "%04d%02u%02u", year, month, day);
  std::snprintf(ymd, sizeof ymd, "%04d/%02u/%02u", year, month, day);
  return {d, ymd};
}
