#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "system/ZReadWriteLock.h"
#include "core/ZLockWaits.h"
#include "system/ZLockHolders.h"
#include "tests/support/ZAllocationCounter.h"

namespace read_write_lock_test {

namespace {

constexpr int32_t kWrite = 1;
constexpr int32_t kRead = 0;

template <typename Done>
void YieldUntil(Done done) {
  while (!done()) std::this_thread::yield();
}

// Runs f on another thread and returns its result.
template <typename F>
bool OnOtherThread(F f) {
  bool result = false;
  std::thread t([&] { result = f(); });
  t.join();
  return result;
}

TEST(ReadWriteLockTest, WriterRecursesAndReadsUnderItsWrite) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kWrite, false));
  ASSERT_TRUE(lock.Lock(true, kWrite, false));
  ASSERT_TRUE(lock.Lock(false, kRead, false));
  ASSERT_TRUE(lock.Lock(true, kRead, false));
  EXPECT_TRUE(lock.IsWrittenByCaller());
  EXPECT_EQ(lock.ReadCountOfCaller(), 2);

  auto othersLocked = [&lock] {
    return OnOtherThread([&] {
      const bool write = lock.Lock(false, kWrite, false);
      if (write) lock.Unlock(kWrite);
      const bool read = lock.Lock(false, kRead, false);
      if (read) lock.Unlock(kRead);
      return !write && !read;
    });
  };
  // As many unlocks as locks of each kind.
  lock.Unlock(kRead);
  lock.Unlock(kWrite);
  EXPECT_TRUE(lock.IsWrittenByCaller());
  EXPECT_TRUE(othersLocked());
  lock.Unlock(kWrite);
  EXPECT_FALSE(lock.IsWrittenByCaller());
  // The remaining read still keeps writers out, not readers.
  EXPECT_EQ(lock.ReadCountOfCaller(), 1);
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kWrite, false); }));
  EXPECT_TRUE(OnOtherThread([&] {
    const bool read = lock.Lock(false, kRead, false);
    if (read) lock.Unlock(kRead);
    return read;
  }));
  lock.Unlock(kRead);
  EXPECT_EQ(lock.ReadCountOfCaller(), 0);
  EXPECT_TRUE(OnOtherThread([&] {
    const bool write = lock.Lock(false, kWrite, false);
    if (write) lock.Unlock(kWrite);
    return write;
  }));
}

TEST(ReadWriteLockTest, TheOnlyReaderMayBecomeTheWriter) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kRead, false));
  ASSERT_TRUE(lock.Lock(false, kWrite, false));
  EXPECT_TRUE(lock.IsWrittenByCaller());
  lock.Unlock(kWrite);
  lock.Unlock(kRead);

  // With a second reader the upgrade is refused.
  ASSERT_TRUE(lock.Lock(true, kRead, false));
  std::atomic<bool> otherReads{false}, release{false};
  std::thread other([&] {
    lock.Lock(true, kRead, false);
    otherReads = true;
    YieldUntil([&] { return release.load(); });
    lock.Unlock(kRead);
  });
  YieldUntil([&] { return otherReads.load(); });
  EXPECT_FALSE(lock.Lock(false, kWrite, false));
  EXPECT_EQ(lock.WaitingWriterCount(), 0);  // a failed try leaves no waiter behind
  release = true;
  other.join();
  EXPECT_TRUE(lock.Lock(false, kWrite, false));
  lock.Unlock(kWrite);
  lock.Unlock(kRead);
}

// The write's fast path (the lock's own type, inline) and the lock
// interface (an indirect call) work on one state: a write taken one way
// recurses, is refused to another thread and is left the other way.
TEST(ReadWriteLockTest, TheInlineWriteAndTheInterfaceShareOneState) {
  ZReadWriteLock lock;
  ZLock& viaInterface = lock;
  ASSERT_TRUE(lock.Lock(false, kWrite, false));
  ASSERT_TRUE(viaInterface.Lock(false, kWrite, false));  // recursion
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kWrite, false); }));
  EXPECT_FALSE(OnOtherThread([&] {
    ZLock& other = lock;
    return other.Lock(false, kWrite, false) || other.Lock(false, kRead, false);
  }));
  lock.Unlock(kWrite);
  EXPECT_TRUE(lock.IsWrittenByCaller());  // one level left
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kWrite, false); }));
  viaInterface.Unlock(kWrite);
  EXPECT_FALSE(lock.IsWrittenByCaller());
  // Free again: another thread writes at its first try, both ways.
  EXPECT_TRUE(OnOtherThread([&] {
    const bool held = lock.Lock(false, kWrite, false);
    if (held) lock.Unlock(kWrite);
    ZLock& other = lock;
    const bool again = other.Lock(false, kWrite, false);
    if (again) other.Unlock(kWrite);
    return held && again;
  }));
  // An unlock of a write the caller does not hold changes nothing.
  std::atomic<bool> writing{false}, release{false};
  std::thread writer([&] {
    lock.Lock(true, kWrite, false);
    writing = true;
    YieldUntil([&] { return release.load(); });
    lock.Unlock(kWrite);
  });
  YieldUntil([&] { return writing.load(); });
  lock.Unlock(kWrite);
  viaInterface.Unlock(kWrite);
  EXPECT_FALSE(lock.Lock(false, kWrite, false));
  release = true;
  writer.join();
  EXPECT_TRUE(lock.Lock(false, kWrite, false));
  lock.Unlock(kWrite);
}

TEST(ReadWriteLockTest, UnlockOfAReadNotHeldChangesNothing) {
  ZReadWriteLock lock;
  std::atomic<bool> reading{false}, release{false};
  std::atomic<int32_t> countSeen{-1};
  std::thread reader([&] {
    lock.Lock(true, kRead, false);
    reading = true;
    YieldUntil([&] { return release.load(); });
    countSeen = lock.ReadCountOfCaller();
    lock.Unlock(kRead);
  });
  YieldUntil([&] { return reading.load(); });
  lock.Unlock(kRead);
  EXPECT_FALSE(lock.Lock(false, kWrite, false));
  release = true;
  reader.join();
  EXPECT_EQ(countSeen.load(), 1);
  EXPECT_TRUE(lock.Lock(false, kWrite, false));
  lock.Unlock(kWrite);
}

// A thread holding a read gets further reads at once while a writer waits;
// a new reader's single try gives way to the writer, but a waiting reader
// is let in on its fourth attempt.
TEST(ReadWriteLockTest, ReadersAndAWaitingWriter) {
  ZReadWriteLock lock;
  ASSERT_TRUE(lock.Lock(true, kRead, false));

  std::atomic<bool> writerIn{false};
  std::thread writer([&] {
    lock.Lock(true, kWrite, false);
    writerIn = true;
    lock.Unlock(kWrite);
  });
  YieldUntil([&] { return lock.WaitingWriterCount() == 1; });

  EXPECT_TRUE(lock.Lock(false, kRead, false));  // re-entrant read
  EXPECT_EQ(lock.ReadCountOfCaller(), 2);
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kRead, false); }));

  std::atomic<bool> lateReaderIn{false};
  std::thread lateReader([&] {
    lock.Lock(true, kRead, false);
    lateReaderIn = true;
    lock.Unlock(kRead);
  });
  // The late reader gets in although the writer still waits for this
  // thread's reads.
  lateReader.join();
  EXPECT_TRUE(lateReaderIn.load());
  EXPECT_FALSE(writerIn.load());

  lock.Unlock(kRead);
  lock.Unlock(kRead);
  writer.join();
  EXPECT_TRUE(writerIn.load());
  EXPECT_EQ(lock.WaitingWriterCount(), 0);
}

TEST(ReadWriteLockTest, GuardsTakeTheModeTheyAreGiven) {
  ZReadWriteLock lock;
  {
    ZLockRefGuard write(lock, true, kWrite);
    ZLockGuard read(&lock, true, kRead);
    EXPECT_TRUE(lock.IsWrittenByCaller());
    EXPECT_EQ(lock.ReadCountOfCaller(), 1);
  }
  EXPECT_FALSE(lock.IsWrittenByCaller());
  EXPECT_EQ(lock.ReadCountOfCaller(), 0);
}

// Readers check a shared record that writers keep consistent only under the
// lock; both count who is inside, so exclusion faults show as invariant
// breaks. Writers recurse and read under their write, readers re-read.
TEST(ReadWriteLockTest, StressKeepsReadersAndWritersApart) {
  struct Shared {
    int64_t a = 0;
    int64_t b = 0;
  };
  ZReadWriteLock lock;
  Shared shared;
  std::atomic<int32_t> writersInside{0}, readersInside{0};
  std::atomic<int32_t> faults{0};
  std::atomic<int64_t> reads{0};
  constexpr int kWriters = 4, kReaders = 6, kRounds = 1500;

  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      const bool spin = (w & 1) != 0;
      for (int i = 0; i < kRounds; ++i) {
        lock.Lock(true, kWrite, spin);
        if (writersInside.fetch_add(1) != 0 || readersInside.load() != 0) faults.fetch_add(1);
        ++shared.a;
        lock.Lock(true, kWrite, spin);
        lock.Lock(true, kRead, spin);
        if (shared.a != shared.b + 1) faults.fetch_add(1);
        lock.Unlock(kRead);
        ++shared.b;
        lock.Unlock(kWrite);
        writersInside.fetch_sub(1);
        lock.Unlock(kWrite);
      }
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      const bool spin = (r & 1) != 0;
      for (int i = 0; i < kRounds; ++i) {
        const bool waited = (i % 3) != 0;
        if (!lock.Lock(waited, kRead, spin)) continue;
        readersInside.fetch_add(1);
        if (writersInside.load() != 0) faults.fetch_add(1);
        const int64_t a = shared.a;
        lock.Lock(true, kRead, spin);
        if (shared.a != shared.b || shared.a != a) faults.fetch_add(1);
        lock.Unlock(kRead);
        reads.fetch_add(1);
        readersInside.fetch_sub(1);
        lock.Unlock(kRead);
      }
    });
  }
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(shared.a, int64_t(kWriters) * kRounds);
  EXPECT_EQ(shared.b, shared.a);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(lock.WaitingWriterCount(), 0);
  EXPECT_TRUE(lock.Lock(false, kWrite, false));
  lock.Unlock(kWrite);
}

// A thread's first use of a lock keeps no record of its own anywhere: no
// allocation, however the lock is taken.
TEST(ReadWriteLockTest, AFirstLockOnANewThreadAllocatesNothing) {
  ZReadWriteLock lock;
  int64_t counted = -1;
  std::thread fresh([&] {
    const ZAllocationScope scope;
    lock.Lock(false, kWrite, false);
    lock.Lock(true, kRead, false);
    lock.Unlock(kRead);
    lock.Unlock(kWrite);
    lock.Lock(true, kRead, false);
    lock.Lock(false, kWrite, false);  // the only reader becomes the writer
    lock.Unlock(kWrite);
    lock.Unlock(kRead);
    counted = scope.Count();
  });
  fresh.join();
  EXPECT_EQ(counted, 0);
}

// While another thread holds the lock, tries fail at once and a waiting
// Lock of the watched thread is counted with its length and the thread it
// waited behind (ZLockHolders); a thread that is not watched is not
// counted, nor is a try.
TEST(ReadWriteLockTest, TriesFailAtOnceAndTheWatchedThreadsWaitsAreCounted) {
  ZReadWriteLock lock;
  ZLockHolders::Reset();
  const uint64_t me = ZReadWriteLock::CurrentThreadId();
  ASSERT_TRUE(lock.Lock(true, kWrite, false));
  EXPECT_FALSE(OnOtherThread([&] { return lock.Lock(false, kWrite, false) || lock.Lock(false, kRead, false); }));
  EXPECT_FALSE(OnOtherThread([&] {
    ZLockWaits::Watch(pthread_self());
    const bool held = lock.Lock(false, kWrite, false);
    ZLockWaits::WatchNobody();
    return held;
  }));
  EXPECT_EQ(lock.Waits().Totals().waits, 0);
  EXPECT_TRUE(ZLockHolders::Of(&lock).empty()) << "a try waits behind nobody";

  // The hold ends only once the watched reader is seen waiting behind it,
  // so its wait lasts at least the hold that follows, however late the
  // machine ran the reader.
  std::thread waiter([&] {
    ZLockWaits::Watch(pthread_self());
    lock.Lock(true, kRead, false);
    lock.Unlock(kRead);
    ZLockWaits::WatchNobody();
  });
  YieldUntil([&] { return !ZLockHolders::Of(&lock).empty(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  lock.Unlock(kWrite);
  waiter.join();
  const ZLockWaitTotals w = lock.Waits().Totals();
  EXPECT_EQ(w.waits, 1);
  EXPECT_GE(w.longestNanoseconds, 10000000);
  EXPECT_EQ(w.totalNanoseconds, w.longestNanoseconds);
  std::vector<ZLockHolders::Holder> holders = ZLockHolders::Of(&lock);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].thread, me) << "the writer it waited behind";
  EXPECT_GE(holders[0].looks, 1);

  // A watched writer behind two readers finds each of them.
  ZLockHolders::Reset();
  lock.Waits().Reset();
  ASSERT_TRUE(lock.Lock(true, kRead, false));
  std::atomic<bool> otherReads{false}, release{false};
  uint64_t other = 0;
  std::thread reader([&] {
    other = ZReadWriteLock::CurrentThreadId();
    lock.Lock(true, kRead, false);
    otherReads = true;
    YieldUntil([&] { return release.load(); });
    lock.Unlock(kRead);
  });
  YieldUntil([&] { return otherReads.load(); });
  std::thread writer([&] {
    ZLockWaits::Watch(pthread_self());
    lock.Lock(true, kWrite, false);
    lock.Unlock(kWrite);
    ZLockWaits::WatchNobody();
  });
  YieldUntil([&] { return ZLockHolders::Of(&lock).size() == 2; });
  release = true;
  reader.join();
  lock.Unlock(kRead);
  writer.join();
  holders = ZLockHolders::Of(&lock);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_TRUE((holders[0].thread == me && holders[1].thread == other) ||
              (holders[0].thread == other && holders[1].thread == me));
  EXPECT_EQ(lock.Waits().Totals().waits, 1);
  EXPECT_EQ(ZLockHolders::Lost(), 0);
  ZLockHolders::Reset();

  lock.Waits().Reset();
  ASSERT_TRUE(lock.Lock(true, kWrite, false));
  std::thread unwatched([&] {
    lock.Lock(true, kWrite, false);
    lock.Unlock(kWrite);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  lock.Unlock(kWrite);
  unwatched.join();
  EXPECT_EQ(lock.Waits().Totals().waits, 0);
  EXPECT_TRUE(ZLockHolders::Of(&lock).empty());
}

}  // namespace

}  // namespace read_write_lock_test
