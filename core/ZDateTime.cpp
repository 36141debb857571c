/*
 * Turns a calendar record into a single microsecond count, so that two records compare as plain
 * integers.
 */
#include "core/ZDateTime.h"

int64_t ZDateTime::ToMicroseconds() const {
  static constexpr int16_t kDaysBefore[2][12] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
  };
  const int m = month < 1 ? 1 : (month > 12 ? 12 : month);
  const int64_t y = year;
  const bool leap = y > 0 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  const int64_t before = y - 1;
  // January 1 of year 1 is day 0. Days are not clamped: January 32 counts as February 1.
  const int64_t days = 365 * before + before / 4 - before / 100 + before / 400 + kDaysBefore[leap][m - 1] + day - 1;
  const int64_t seconds = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
  return seconds * 1000000 + microseconds + days * 86400000000LL;
}
