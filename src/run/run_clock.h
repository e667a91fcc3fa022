// The run's date stamps, read from one clock reading in the fixed zone JST (UTC+9, no daylight
// saving); the machine's time zone and TZ play no part. The reading is the current time, or the
// instant SOURCE_DATE_EPOCH gives, so that a report can be made again with the date of the
// first.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct RunDates {
  std::string file_name_date{};  // "YYYYMMDD", in the report's file name
  std::string page_date{};       // "YYYY/MM/DD", on the report's pages
  std::string pdf_date{};        // "D:YYYYMMDDHHmmSS+09'00'", the report's /CreationDate
  std::string xmp_date{};        // "YYYY-MM-DDTHH:MM:SS+09:00", its xmp:CreateDate
};

// The JST date and time of `now`. Seconds, not the clock's own ticks, so that every instant
// SOURCE_DATE_EPOCH may name fits: the clock's nanoseconds end in 2262.
RunDates jst_dates(std::chrono::sys_seconds now);

inline constexpr std::string_view SOURCE_DATE_EPOCH = "SOURCE_DATE_EPOCH";

// The last second SOURCE_DATE_EPOCH may name: 9999-12-31 23:59:59 in JST, so that every date
// keeps its four-digit year.
inline constexpr std::int64_t LAST_SOURCE_DATE_EPOCH = 253402268399;

// The instant SOURCE_DATE_EPOCH's value `value` names: decimal digits alone, a count of seconds
// since 1970-01-01 00:00:00 UTC from 0 to LAST_SOURCE_DATE_EPOCH. Anything else (a sign, a
// blank, a fraction, an empty value, too large a number) is refused with a message naming the
// variable and the value.
bool instant_from_source_date_epoch(std::string_view value, std::chrono::sys_seconds* instant,
                                    std::string* err);
