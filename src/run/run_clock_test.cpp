/*
 * Checks the date texts against fixed UTC instants, and the SOURCE_DATE_EPOCH parser against
 * accepted and refused values. Accepted values are passed on to jst_dates, so one expected text
 * covers both steps.
 */
#include "run/run_clock.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::sys_days;

TEST(RunClock, DatesAreTakenInJst) {
  struct Case {
    std::chrono::sys_seconds utc;
    std::string d;
    std::string ymd;
    std::string pdf;
    std::string xmp;
  };
  using namespace std::chrono;
  // The first two cases lie on either side of JST midnight, 14:59:59 and 15:00 UTC, and the 999 ms
  // must be dropped rather than rounded up into the next day. The others carry the nine hours over
  // a year's end, into a leap day, and from the epoch itself to 09:00.
  const Case cases[] = {
      {floor<seconds>(sys_days{2026y / 12 / 15} + 14h + 59min + 59s + 999ms), "20261215", "2026/12/15",
       "D:20261215235959+09'00'", "2026-12-15T23:59:59+09:00"},
      {sys_days{2026y / 12 / 15} + 15h, "20261216", "2026/12/16", "D:20261216000000+09'00'",
       "2026-12-16T00:00:00+09:00"},
      {sys_days{2026y / 12 / 31} + 20h + 5min + 7s, "20270101", "2027/01/01",
       "D:20270101050507+09'00'", "2027-01-01T05:05:07+09:00"},
      {sys_days{2024y / 2 / 28} + 16h, "20240229", "2024/02/29", "D:20240229010000+09'00'",
       "2024-02-29T01:00:00+09:00"},
      {sys_days{1970y / 1 / 1}, "19700101", "1970/01/01", "D:19700101090000+09'00'",
       "1970-01-01T09:00:00+09:00"},
  };
  for (const Case& c : cases) {
    const RunDates dates = jst_dates(c.utc);
    EXPECT_EQ(dates.file_name_date, c.d);
    EXPECT_EQ(dates.page_date, c.ymd);
    EXPECT_EQ(dates.pdf_date, c.pdf);
    EXPECT_EQ(dates.xmp_date, c.xmp);
  }
}

TEST(RunClock, SourceDateEpochIsAWholeNumberOfSecondsWithinFourDigitYears) {
  struct Case {
    std::string_view value;
    std::string_view pdf_date;  // empty: refused
  };
  // Leading zeros change nothing. 253402268399 is the last value taken and one more is refused;
  // the twenty nines do not fit in 64 bits at all.
  const Case cases[] = {
      {"0", "D:19700101090000+09'00'"},
      {"1765929600", "D:20251217090000+09'00'"},
      {"0001765929600", "D:20251217090000+09'00'"},
      {"253402268399", "D:99991231235959+09'00'"},
      {"253402268400", ""},
      {"99999999999999999999", ""},
      {"", ""},
      {"-1", ""},
      {"+5", ""},
      {" 5", ""},
      {"5 ", ""},
      {"1.5", ""},
      {"1e9", ""},
      {"0x10", ""},
  };
  for (const Case& c : cases) {
    std::chrono::sys_seconds instant;
    std::string err;
    const bool taken = instant_from_source_date_epoch(c.value, &instant, &err);
    EXPECT_EQ(taken, !c.pdf_date.empty()) << c.value;
    if (taken) {
      EXPECT_EQ(jst_dates(instant).pdf_date, c.pdf_date);
    } else {
      // The message quotes the value as given, so an empty value or a stray blank can be seen.
      EXPECT_EQ(err, "SOURCE_DATE_EPOCH: not a whole number of seconds since 1970-01-01 00:00:00 "
                     "UTC from 0 to 253402268399, got \"" +
                         std::string(c.value) + "\"");
    }
  }
}

}  // namespace
