#include "run/run_clock.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::sys_days;

TEST(RunClock, DatesAreTakenInJst) {
  struct Case {
    std::chrono::system_clock::time_point utc;
    std::string d;
    std::string ymd;
  };
  using namespace std::chrono;
  const Case cases[] = {
      {sys_days{2026y / 12 / 15} + 14h + 59min + 59s, "20261215", "2026/12/15"},
      {sys_days{2026y / 12 / 15} + 15h, "20261216", "2026/12/16"},
      {sys_days{2026y / 12 / 31} + 20h, "20270101", "2027/01/01"},
      {sys_days{2024y / 2 / 28} + 16h, "20240229", "2024/02/29"},
  };
  for (const Case& c : cases) {
    const RunDates dates = jst_dates(c.utc);
    EXPECT_EQ(dates.file_name_date, c.d);
    EXPECT_EQ(dates.page_date, c.ymd);
  }
}

}  // namespace
