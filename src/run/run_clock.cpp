/*
 * Turns one instant into the date stamps of a run, and reads such an instant from the text of
 * SOURCE_DATE_EPOCH. The two functions share no state; the instant parsed by the second is of the
 * type the first takes. Only the parsing can fail, and it then leaves the instant untouched.
 */
#include "run/run_clock.h"

#include <charconv>
#include <cstdio>

#include "base/located_error.h"

namespace {
constexpr std::chrono::hours JST_OFFSET{9};
}

RunDates jst_dates(std::chrono::sys_seconds now) {
  using namespace std::chrono;
  // The offset is added before the day is cut off, so the date changes at midnight in Japan:
  // 1970-01-01 15:00:00 UTC becomes 1970-01-02 00:00:00.
  const auto jst = now + JST_OFFSET;
  const auto jst_day = floor<days>(jst);
  const year_month_day date{jst_day};
  const hh_mm_ss<seconds> time{jst - jst_day};
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  const auto hour = static_cast<unsigned>(time.hours().count());
  const auto minute = static_cast<unsigned>(time.minutes().count());
  const auto second = static_cast<unsigned>(time.seconds().count());
  char d[32];
  char ymd[32];
  char pdf[48];
  char xmp[48];
  std::snprintf(d, sizeof d, "%04d%02u%02u", year, month, day);
  std::snprintf(ymd, sizeof ymd, "%04d/%02u/%02u", year, month, day);
  std::snprintf(pdf, sizeof pdf, "D:%04d%02u%02u%02u%02u%02u+09'00'", year, month, day, hour,
                minute, second);
  std::snprintf(xmp, sizeof xmp, "%04d-%02u-%02uT%02u:%02u:%02u+09:00", year, month, day, hour,
                minute, second);
  return {.file_name_date = d, .page_date = ymd, .pdf_date = pdf, .xmp_date = xmp};
}

bool instant_from_source_date_epoch(std::string_view value, std::chrono::sys_seconds* instant,
                                    std::string* err) {
  std::int64_t seconds = 0;
  const char* end = value.data() + value.size();
  // std::from_chars alone would take a leading minus sign.
  const bool digits_only =
      !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
  // A number too large for 64 bits leaves `seconds` at 0, which only `ec` tells from a real 0.
  const auto [stop, ec] = std::from_chars(value.data(), end, seconds);
  if (!digits_only || ec != std::errc() || stop != end || seconds > LAST_SOURCE_DATE_EPOCH) {
    *err = located_error(SOURCE_DATE_EPOCH, 0,
                         "not a whole number of seconds since 1970-01-01 00:00:00 UTC from 0 to " +
                             std::to_string(LAST_SOURCE_DATE_EPOCH),
                         value);
    return false;
  }
  *instant = std::chrono::sys_seconds{std::chrono::seconds{seconds}};
  return true;
}
