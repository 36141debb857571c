#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZLockWaits.h"

namespace lock_test {

namespace {

// Records what a guard asks of its lock.
class ScriptedLock : public ZLock {
 public:
  explicit ScriptedLock(bool grants) : grants_(grants) {}
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override {
    ++locks;
    lastWait = wait;
    lastMode = mode;
    lastSpin = keepSpinning;
    return grants_;
  }
  void Unlock(int32_t mode) override {
    ++unlocks;
    unlockMode = mode;
  }
  int locks = 0, unlocks = 0;
  bool lastWait = false, lastSpin = true;
  int32_t lastMode = -1, unlockMode = -1;

 private:
  bool grants_;
};

bool HeldElsewhere(ZCriticalSection& section) {
  bool got = false;
  std::thread probe([&] {
    got = section.Lock(false, 1, false);
    if (got) section.Unlock(1);
  });
  probe.join();
  return !got;
}

TEST(ZLockGuard, NullLockNeitherLocksNorUnlocks) {
  ZLockGuard guard(nullptr);
  SUCCEED();
}

TEST(ZLockGuard, FailedAcquisitionRaisesAndUnlocksNothing) {
  ScriptedLock refusing(false);
  try {
    ZLockGuard guard(&refusing);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), "Could not acquire lock.");
    EXPECT_EQ(e.Code(), 0);
  }
  EXPECT_EQ(refusing.locks, 1);
  EXPECT_EQ(refusing.unlocks, 0);
  EXPECT_THROW(ZLockRefGuard guard(refusing), ZException);
  EXPECT_EQ(refusing.unlocks, 0);
}

TEST(ZLockGuard, ReleasesInTheModeItTookAndNeverAsksToSpin) {
  ScriptedLock lock(true);
  {
    ZLockGuard shared(&lock, true, 0);
    EXPECT_TRUE(lock.lastWait);
    EXPECT_FALSE(lock.lastSpin);
    EXPECT_EQ(lock.lastMode, 0);
  }
  EXPECT_EQ(lock.unlocks, 1);
  EXPECT_EQ(lock.unlockMode, 0);
  {
    ZLockRefGuard exclusive(lock);
  }
  EXPECT_EQ(lock.unlockMode, 1);
}

TEST(ZCriticalSection, OwnerMayNestAndTheLockIsFreeOnlyAfterBoth) {
  ZCriticalSection section;
  {
    ZLockRefGuard outer(section);
    {
      ZLockRefGuard inner(section);
      EXPECT_TRUE(HeldElsewhere(section));
    }
    EXPECT_TRUE(HeldElsewhere(section));
  }
  EXPECT_FALSE(HeldElsewhere(section));
}

// A loop that waits below nested holders leaves every level, so another
// thread gets through, and the holders find every level theirs again: the
// lock stays held elsewhere until each of them has left it.
TEST(ZCriticalSection, ReleaseAllLeavesEveryLevelAndTakesThemAllBack) {
  ZCriticalSection section;
  for (int32_t levels : {0, 1, 3}) {
    SCOPED_TRACE(levels);
    for (int32_t i = 0; i < levels; ++i) section.Lock(true, 1, false);
    {
      ZLockReleaseAll released(section);
      EXPECT_EQ(released.Levels(), levels);
      EXPECT_FALSE(section.HeldByCallingThread());
      EXPECT_FALSE(HeldElsewhere(section));
    }
    for (int32_t i = 0; i < levels; ++i) {
      EXPECT_TRUE(HeldElsewhere(section)) << "level " << i;
      section.Unlock(1);
    }
    EXPECT_FALSE(HeldElsewhere(section));
  }
}

TEST(ZGlobalLock, InertUntilActivated) {
  ASSERT_FALSE(ZGlobalLock::IsActive());
  // Inert: another thread can take it while this one "holds" it.
  bool otherEntered = false;
  {
    ZGlobalLock held;
    std::thread other([&] {
      ZGlobalLock inside;
      otherEntered = true;
    });
    other.join();
  }
  EXPECT_TRUE(otherEntered);

  ZGlobalLock::SetActive(true);
  {
    ZGlobalLock held;
    ZGlobalLock nested;  // recursive for its owner
  }
  ZGlobalLock::SetActive(false);
}

TEST(ZGlobalLock, LeavesWhatItEnteredWhenDeactivatedMeanwhile) {
  ZGlobalLock::SetActive(true);
  {
    ZGlobalLock held;
    ZGlobalLock::SetActive(false);
  }
  ZGlobalLock::SetActive(true);
  bool entered = false;
  std::thread other([&] {
    ZGlobalLock inside;
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
  ZGlobalLock::SetActive(false);
}

// Whether the process's thread sleeps in a futex wait now: the system
// call it is in, the first number of its /proc record, is futex's.
bool InFutexWait(pid_t thread) {
  std::ifstream record("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  return static_cast<bool>(record >> number) && number == SYS_futex;
}

// A watched thread that waits for a plain critical section, a counting one
// and the global lock is counted once for each, in the lock's own totals
// where it has them and in the totals of every lock; tries that fail and
// waits of a thread nobody watches are not counted.
TEST(ZLockWaits, EveryLockCountsTheWatchedThreadsWaitsEverywhere) {
  const bool wasActive = ZGlobalLock::IsActive();
  ZGlobalLock::SetActive(true);
  ZCriticalSection plain;
  ZCountingCriticalSection counting;
  ZLockWaits::Everywhere().Reset();
  ZGlobalLockWaits().Reset();
  // The lock held on this thread while another waits for it. The hold
  // ends only once the waiter is seen asleep in the kernel's futex wait
  // (the mutex's), so it really waits, for at least the hold that follows,
  // however late a loaded machine ran it.
  auto waitFor = [](const std::function<void()>& hold, const std::function<void()>& release,
                    const std::function<void()>& take, bool watched) {
    hold();
    std::atomic<pid_t> waiterId{0};
    std::thread waiter([&] {
      if (watched) ZLockWaits::Watch(pthread_self());
      waiterId = static_cast<pid_t>(syscall(SYS_gettid));
      take();
      if (watched) ZLockWaits::WatchNobody();
    });
    while (waiterId.load() == 0) std::this_thread::yield();
    while (!InFutexWait(waiterId.load())) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release();
    waiter.join();
  };
  auto sectionWait = [&](ZCriticalSection& section, bool watched) {
    waitFor([&] { section.Lock(true, 1, false); }, [&] { section.Unlock(1); },
            [&] {
              section.Lock(true, 1, false);
              section.Unlock(1);
            },
            watched);
  };
  sectionWait(plain, false);
  sectionWait(counting, false);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 0);
  sectionWait(plain, true);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 1);
  sectionWait(counting, true);
  EXPECT_EQ(counting.Waits().Totals().waits, 1);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 2);
  {
    std::optional<ZGlobalLock> held;
    waitFor([&] { held.emplace(); }, [&] { held.reset(); }, [] { ZGlobalLock lock; }, true);
  }
  EXPECT_EQ(ZGlobalLockWaits().Totals().waits, 1);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 3);
  EXPECT_GE(ZLockWaits::Everywhere().Totals().longestNanoseconds, 10000000);
  counting.Lock(true, 1, false);
  bool tried = true;
  std::thread trier([&] {
    ZLockWaits::Watch(pthread_self());
    tried = counting.Lock(false, 1, false);
    ZLockWaits::WatchNobody();
  });
  trier.join();
  counting.Unlock(1);
  EXPECT_FALSE(tried);
  EXPECT_EQ(ZLockWaits::Everywhere().Totals().waits, 3);
  ZGlobalLock::SetActive(wasActive);
}

}  // namespace

}  // namespace lock_test
