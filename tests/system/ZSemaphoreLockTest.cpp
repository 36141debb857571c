/*
 * Checks two locks built on counted units, where Unlock adds a unit and Lock takes one, either
 * waiting for it or failing at once. The plain lock keeps its units in the semaphore. The counting
 * lock puts a counter in front: above zero it holds free units, below zero the number of waiters,
 * and the semaphore comes into play just when someone waits. Most checks therefore look at both
 * Counter and SemaphoreCount.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "system/ZSemaphoreLock.h"

namespace semaphore_lock_test {

namespace {

template <typename Done>
void YieldUntil(Done done) {
  while (!done()) std::this_thread::yield();
}

TEST(SemaphoreLockTest, TryTakesOnlyAvailableUnits) {
  ZSemaphoreLock sem(1);
  EXPECT_TRUE(sem.Lock(false, 1, false));
  EXPECT_FALSE(sem.Lock(false, 1, false));
  sem.Unlock(1);
  sem.Unlock(0);  // the mode makes no difference
  EXPECT_EQ(sem.SemaphoreCount(), 2);
  EXPECT_TRUE(sem.Lock(false, 0, true));
  EXPECT_TRUE(sem.Lock(false, 1, false));
  EXPECT_FALSE(sem.Lock(false, 1, false));
}

// Five releases against a maximum of 2 leave two units, so the third try fails.
TEST(SemaphoreLockTest, ReleaseBeyondTheMaximumIsDropped) {
  ZSemaphoreLock sem(0, 2);
  for (int i = 0; i < 5; ++i) sem.Unlock(1);
  EXPECT_EQ(sem.SemaphoreCount(), 2);
  EXPECT_TRUE(sem.Lock(false, 1, false));
  EXPECT_TRUE(sem.Lock(false, 1, false));
  EXPECT_FALSE(sem.Lock(false, 1, false));
}

TEST(SemaphoreLockTest, WaitingLockReturnsOnlyAfterARelease) {
  ZSemaphoreLock sem;
  std::atomic<bool> entered{false};
  std::thread waiter([&] {
    EXPECT_TRUE(sem.Lock(true, 1, false));
    entered = true;
  });
  // Without a unit the waiter cannot have passed.
  std::this_thread::yield();
  // This holds however the threads are scheduled: with no unit released, the waiter has either not
  // started or is blocked.
  EXPECT_FALSE(entered.load());
  sem.Unlock(1);
  waiter.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(sem.SemaphoreCount(), 0);
}

TEST(CountingSemaphoreLockTest, FailedTryLeavesTheCounterAlone) {
  ZCountingSemaphoreLock sem;
  EXPECT_EQ(sem.Counter(), 0);
  EXPECT_FALSE(sem.Lock(false, 1, false));
  EXPECT_FALSE(sem.Lock(false, 1, false));
  // A failed try that left its decrement behind would give -2 here, and the next release would be
  // taken as a wake-up for a waiter that does not exist.
  EXPECT_EQ(sem.Counter(), 0);
  // A release then is not lost to a phantom waiter.
  sem.Unlock(1);
  EXPECT_EQ(sem.Counter(), 1);
  EXPECT_EQ(sem.SemaphoreCount(), 0);  // fast path: the semaphore is untouched
  EXPECT_TRUE(sem.Lock(false, 1, false));
  EXPECT_EQ(sem.Counter(), 0);
  EXPECT_EQ(sem.SemaphoreCount(), 0);
}

TEST(CountingSemaphoreLockTest, UnitsWithoutWaitersStayInTheCounter) {
  ZCountingSemaphoreLock sem;
  for (int i = 0; i < 3; ++i) sem.Unlock(1);
  EXPECT_EQ(sem.Counter(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sem.Lock(true, 1, false));
  EXPECT_EQ(sem.Counter(), 0);
  EXPECT_EQ(sem.SemaphoreCount(), 0);
}

TEST(CountingSemaphoreLockTest, WaiterIsCountedAndWokenThroughTheSemaphore) {
  ZCountingSemaphoreLock sem;
  std::atomic<bool> entered{false};
  std::thread waiter([&] {
    EXPECT_TRUE(sem.Lock(true, 1, false));
    entered = true;
  });
  // A counter of -1 shows that the waiter has registered, so the Unlock below has to go through
  // the semaphore and not the fast path.
  YieldUntil([&] { return sem.Counter() == -1; });
  EXPECT_FALSE(entered.load());
  // A try meanwhile neither succeeds nor adds a waiter.
  EXPECT_FALSE(sem.Lock(false, 1, false));
  EXPECT_EQ(sem.Counter(), -1);
  sem.Unlock(1);
  waiter.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(sem.Counter(), 0);
  EXPECT_EQ(sem.SemaphoreCount(), 0);
}

TEST(CountingSemaphoreLockTest, EveryUnitReachesExactlyOneTaker) {
  ZCountingSemaphoreLock sem;
  constexpr int kThreads = 4, kUnits = 2000;
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kUnits; ++i) {
        sem.Lock(true, 1, false);
        taken.fetch_add(1);
      }
    });
    threads.emplace_back([&] {
      for (int i = 0; i < kUnits; ++i) sem.Unlock(1);
    });
  }
  // A lost unit would leave a taker blocked and this join would not return. With none lost, 4 *
  // 2000 = 8000 units are taken.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(taken.load(), kThreads * kUnits);
  EXPECT_EQ(sem.Counter(), 0);
  EXPECT_EQ(sem.SemaphoreCount(), 0);
}

TEST(CountingSemaphoreLockTest, GuardRaisesWhenATryFails) {
  ZCountingSemaphoreLock sem;
  try {
    ZLockGuard guard(&sem, false);
    FAIL() << "no unit was available";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Could not acquire lock.");
  }
  // The guard's constructor threw, so its destructor never ran and no unit was given back that had
  // not been taken.
  EXPECT_EQ(sem.Counter(), 0);
  sem.Unlock(1);
  { ZLockGuard guard(&sem, false); }
  // The guard gave its unit back.
  EXPECT_EQ(sem.Counter(), 1);
}

}  // namespace

}  // namespace semaphore_lock_test
