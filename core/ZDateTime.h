// The calendar record with which files are stamped and compared.
#pragma once

#include <cstdint>

struct ZDateTime {
  int8_t hour = 0;
  int8_t minute = 0;
  int8_t second = 0;
  int32_t microseconds = 0;
  int16_t year = 1980;
  int8_t month = 1;  // 1 to 12
  int8_t day = 1;    // 1 to 31

  // Microseconds since 0001-01-01 00:00:00, proleptic Gregorian calendar;
  // records are compared by this count. A month outside 1..12 is clamped.
  int64_t ToMicroseconds() const;
};
