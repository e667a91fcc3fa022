// The run's date stamps, read from one clock reading in the fixed zone JST (UTC+9, no daylight
// saving); the machine's time zone and TZ play no part.
#pragma once

#include <chrono>
#include <string>

struct RunDates {
  std::string file_name_date;  // "YYYYMMDD", in the report's file name
  std::string page_date;       // "YYYY/MM/DD", on the report's pages
};

// The JST calendar date of `now`.
RunDates jst_dates(std::chrono::system_clock::time_point now);
