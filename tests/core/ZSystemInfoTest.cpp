/*
 * Checks the date, memory, error text and thread helpers by their results and, for memory, by
 * touching the pages. Date cases compare microsecond counts from 0001-01-01, or the differences
 * between two of them. The memory case depends on its order: reserve, commit, write, shrink, free.
 * A spin wait that never returned would hang the test instead of failing an expectation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <thread>

#include "core/ZDateTime.h"
#include "core/ZException.h"
#include "core/ZSystemInfo.h"

namespace system_info_test {

namespace {

// The narrowing casts check nothing, so months such as 0 and 13 reach ToMicroseconds unchanged.
ZDateTime Date(int year, int month, int day, int h = 0, int m = 0, int s = 0, int us = 0) {
  ZDateTime d;
  d.year = int16_t(year);
  d.month = int8_t(month);
  d.day = int8_t(day);
  d.hour = int8_t(h);
  d.minute = int8_t(m);
  d.second = int8_t(s);
  d.microseconds = us;
  return d;
}

TEST(ZDateTime, MicrosecondsCountFromYearOne) {
  struct Case {
    ZDateTime date;
    int64_t micros;
  };
  const Case cases[] = {
      {Date(1, 1, 1), 0},
      {Date(1, 1, 2), 86400000000LL},
      {Date(1980, 1, 1), 62451129600000000LL},
      {Date(1, 1, 1, 1, 2, 3, 4), (3600 + 120 + 3) * 1000000LL + 4},
      {Date(1, 0, 1), 0},    // month below 1 counts as 1
      {Date(1, 13, 1), 334 * 86400000000LL},  // above 12 counts as 12
  };
  for (const Case& c : cases) EXPECT_EQ(c.date.ToMicroseconds(), c.micros) << c.date.year << "-" << int(c.date.month);
  // A default date counts as 1980-01-01, which is 722814 days of 86400 seconds.
  EXPECT_EQ(ZDateTime().ToMicroseconds(), Date(1980, 1, 1).ToMicroseconds());
}

TEST(ZDateTime, CenturyLeapRules) {
  const int64_t day = 86400000000LL;
  // January and February give 31 + 28 days in 1900, which 400 does not divide, and 31 + 29 in
  // 2000.
  EXPECT_EQ(Date(1900, 3, 1).ToMicroseconds() - Date(1900, 1, 1).ToMicroseconds(), 59 * day);
  EXPECT_EQ(Date(2000, 3, 1).ToMicroseconds() - Date(2000, 1, 1).ToMicroseconds(), 60 * day);
  EXPECT_LT(Date(2026, 12, 16, 23, 59, 59).ToMicroseconds(), Date(2026, 12, 17).ToMicroseconds());
}

TEST(VirtualMemory, ReservesCommitsAndDecommitsWholePages) {
  EXPECT_EQ(ReserveVirtualMemory(0), nullptr);
  EXPECT_EQ(ReserveVirtualMemory(-5), nullptr);
  const int64_t page = GetPageSize();
  auto* base = static_cast<unsigned char*>(ReserveVirtualMemory(64 * page));
  ASSERT_NE(base, nullptr);
  // The sizes are the old and the new byte count. One byte rounds up to a page, so base[page - 1]
  // can be written.
  ResizeVirtualMemory(base, 0, 1);  // one page
  base[0] = 1;
  base[page - 1] = 2;
  ResizeVirtualMemory(base, 1, 10 * page);
  base[10 * page - 1] = 3;
  EXPECT_EQ(base[page - 1], 2);  // growing never moves samples
  ResizeVirtualMemory(base, page + 904, page + 1);  // same whole pages: nothing
  ResizeVirtualMemory(base, 10 * page, page);
  EXPECT_EQ(base[0], 1);
  FreeVirtualMemory(base);
  FreeVirtualMemory(nullptr);
}

TEST(GetSystemErrorText, DescribesTheLastError) {
  errno = ENOENT;
  EXPECT_EQ(GetSystemErrorText(), "No such file or directory");
  errno = 0;
  EXPECT_TRUE(GetSystemErrorText().IsEmpty());
}

TEST(ZSpinWait, ReturnsAtOnceWhenValuesDifferAndWhenTheyChange) {
  volatile int32_t watched = 1, expected = 0;
  // 1 and 0 differ from the start, and no other thread could end a wait here.
  ZSpinWait(&watched, &expected).Wait(false);

  // Shared with the setter, so every access is atomic (the wait itself
  // loads atomically).
  int32_t state = 1;
  const int32_t idle = 1;
  std::thread setter([&] { std::atomic_ref<int32_t>(state).store(0, std::memory_order_release); });
  while (std::atomic_ref<int32_t>(state).load(std::memory_order_acquire) == idle) ZSpinWait(&state, &idle).Wait(false);
  // The plain read below needs the join first, since until then the setter may still be storing.
  setter.join();
  EXPECT_EQ(state, 0);
}

TEST(GetHardwareConcurrency, IsPositiveHere) { EXPECT_GT(GetHardwareConcurrency(), 0); }

}  // namespace

}  // namespace system_info_test
