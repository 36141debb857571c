// The GUI's fibers on their own, under a lock of the test's: a work that
// suspends goes on where it stopped at each resume; each stack keeps its
// own stack-local values and its own exceptions being handled; a fiber is
// resumed only on the thread its work runs on (errno and a thread_local
// read after the suspension are that thread's), each side of a switch
// holding only its own lock levels; a stack that cannot be had runs the
// work in place, marked so that no modal loop waits there.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/windows/ZGuiFibers.h"
#include "tests/support/ZSanitizer.h"

namespace gui_fibers_test {
namespace {

const ZStackLocal<int32_t> kDepth;

// The levels of the section the calling thread holds (left and taken back).
int32_t LevelsHeld(ZCriticalSection &lock) {
  const int32_t levels = lock.ReleaseAll();
  lock.TakeBack(levels);
  return levels;
}

TEST(ZGuiFibers, AWorkThatSuspendsGoesOnWhereItStoppedAtEachResumeAndEnds) {
  ZCriticalSection lock;
  ZLockRefGuard held(lock);
  ZGuiFibers fibers(lock);
  std::vector<int> steps;
  EXPECT_FALSE(ZGuiFibers::OnFiber());
  const bool ended = fibers.Run([&] {
    steps.push_back(1);
    EXPECT_TRUE(ZGuiFibers::OnFiber());
    ZGuiFibers::Suspend();
    steps.push_back(2);
    ZGuiFibers::Suspend();
    steps.push_back(3);
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_EQ(fibers.SuspendedCount(), 1);
  fibers.ResumeSuspended();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  fibers.ResumeSuspended();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(fibers.SuspendedCount(), 0);
  // A work that never suspends ends within Run, on the fiber kept idle.
  EXPECT_TRUE(fibers.Run([&] { steps.push_back(4); }));
  EXPECT_EQ(steps.back(), 4);
  EXPECT_EQ(fibers.FiberCount(), 1);
  // Suspend and Abandon off a fiber return at once and change nothing.
  ZGuiFibers::Suspend();
  ZGuiFibers::Abandon();
  EXPECT_FALSE(ZGuiFibers::OnFiber());
  EXPECT_EQ(ZGuiFibers::Current(), nullptr);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(fibers.SuspendedCount(), 0);
}

// A work suspended inside a catch block while the thread's own stack and a
// second fiber handle exceptions of their own: each finds its own again.
TEST(ZGuiFibers, EachStackKeepsItsOwnStackLocalsAndExceptionsBeingHandled) {
  ZCriticalSection lock;
  ZLockRefGuard held(lock);
  ZGuiFibers fibers(lock);
  std::string first;
  fibers.Run([&] {
    kDepth.Set(5);
    try {
      throw std::runtime_error("first");
    } catch (const std::exception &) {
      ZGuiFibers::Suspend();
      // The exception this block handles is still its own.
      try {
        throw;
      } catch (const std::runtime_error &again) {
        first = again.what();
      }
    }
    EXPECT_EQ(kDepth.Get(), 5);
  });
  EXPECT_EQ(kDepth.Get(), 0) << "the thread's own stack";
  EXPECT_EQ(std::uncaught_exceptions(), 0);
  EXPECT_FALSE(std::current_exception());
  std::string second;
  fibers.Run([&] {
    EXPECT_EQ(kDepth.Get(), 0) << "a new work starts from zero";
    kDepth.Set(9);
    try {
      throw std::logic_error("second");
    } catch (const std::logic_error &e) {
      second = e.what();
    }
  });
  try {
    throw std::out_of_range("own");
  } catch (const std::out_of_range &) {
    fibers.ResumeSuspended();
    EXPECT_TRUE(std::current_exception())
        << "the thread's own exception, still handled here";
  }
  EXPECT_EQ(first, "first");
  EXPECT_EQ(second, "second");
  EXPECT_EQ(fibers.SuspendedCount(), 0);
}

thread_local int tOwnValue = 0;

// The addresses the work reads before and after its suspension, and the
// values there.
struct ThreadLocalReads {
  int *errnoBefore = nullptr;
  int *errnoAfter = nullptr;
  int *ownBefore = nullptr;
  int *ownAfter = nullptr;
  int errnoValueAfter = 0;
  int ownValueAfter = 0;
  pid_t ranOn = 0;
};

// errno and a thread_local read in one frame on either side of the
// suspension, compiled at the build's optimisation level: a compiler may
// keep their addresses across the call, so the frame is correct only on
// the thread it suspended on. A resume from another thread (a host's
// teardown there) leaves the fiber suspended; its own thread resumes it,
// with its own lock levels, and each side of a switch holds only its own.
TEST(ZGuiFibers,
     AFiberIsResumedOnlyOnItsOwnThreadWhereErrnoAndThreadLocalsAreItsThreads) {
  ZCriticalSection lock;
  auto fibers = std::make_unique<ZGuiFibers>(lock);
  ThreadLocalReads reads;
  std::atomic<int32_t> levelsThere{-1};
  ZGuiFibers::Fiber *fiber = nullptr;
  {
    ZLockRefGuard held(lock);
    EXPECT_FALSE(fibers->Run([&] {
      // The work's own guard and this one.
      ZLockRefGuard mine(lock);
      fiber = ZGuiFibers::Current();
      errno = EDOM;
      tOwnValue = 11;
      reads.errnoBefore = &errno;
      reads.ownBefore = &tOwnValue;
      ZGuiFibers::Suspend();
      reads.errnoAfter = &errno;
      reads.ownAfter = &tOwnValue;
      reads.errnoValueAfter = errno;
      reads.ownValueAfter = tOwnValue;
      reads.ranOn = gettid();
      levelsThere.store(LevelsHeld(lock));
    }));
    EXPECT_EQ(LevelsHeld(lock), 1)
        << "the fiber's levels stayed with the fiber";
  }
  ASSERT_NE(fiber, nullptr);
  std::thread teardown([&] {
    ZLockRefGuard held(lock);
    errno = ERANGE;
    tOwnValue = 22;
    EXPECT_EQ(fibers->SuspendedCount(), 0) << "none suspended on this thread";
    // Every road of resuming, each tried again: none runs the frame here.
    for (int attempt = 0; attempt < 3; ++attempt) {
      fibers->ResumeSuspended();
      EXPECT_FALSE(fibers->ResumeFiber(fiber));
    }
    EXPECT_EQ(reads.ranOn, 0) << "the work went on on another thread";
    EXPECT_EQ(LevelsHeld(lock), 1) << "the teardown's own level, no more";
  });
  teardown.join();
  EXPECT_EQ(reads.ranOn, 0) << "the work went on on another thread";
  {
    ZLockRefGuard held(lock);
    EXPECT_EQ(fibers->SuspendedCount(), 1);
    errno = EILSEQ;
    tOwnValue = 33;
    EXPECT_TRUE(fibers->ResumeFiber(fiber));
    EXPECT_EQ(reads.ranOn, gettid());
    EXPECT_EQ(reads.errnoAfter, reads.errnoBefore);
    EXPECT_EQ(reads.errnoAfter, &errno)
        << "errno of the thread the work runs on";
    EXPECT_EQ(reads.ownAfter, &tOwnValue);
    EXPECT_EQ(reads.errnoValueAfter, EILSEQ);
    EXPECT_EQ(reads.ownValueAfter, 33);
    EXPECT_EQ(levelsThere.load(), 2)
        << "the work's two, the resumer's own left while the fiber runs";
    EXPECT_EQ(fibers->SuspendedCount(), 0);
  }
  // The lock is free: the fiber left nothing held on either thread.
  std::thread after([&] {
    EXPECT_TRUE(lock.Lock(false, 1, false));
    lock.Unlock(1);
  });
  after.join();
  ZLockRefGuard held(lock);
  fibers.reset();
}

// A work that abandons its own fiber (it would only ask again after each
// Cancel) goes back to the code that ran it and never returns: no resume
// runs it again, and new work gets a fresh fiber.
TEST(ZGuiFibers, AnAbandonedFiberIsNeverResumed) {
  ZCriticalSection lock;
  ZLockRefGuard held(lock);
  ZGuiFibers fibers(lock);
  int steps = 0;
  ZGuiFibers::Fiber* abandoned = nullptr;
  EXPECT_FALSE(fibers.Run([&] {
    abandoned = ZGuiFibers::Current();
    ++steps;
    ZGuiFibers::Abandon();
    ++steps;
  }));
  EXPECT_EQ(steps, 1);
  fibers.ResumeSuspended();
  EXPECT_FALSE(fibers.ResumeFiber(abandoned));
  EXPECT_FALSE(fibers.Forsake(abandoned)) << "not suspended";
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(fibers.SuspendedCount(), 0);
  bool ran = false;
  EXPECT_TRUE(fibers.Run([&] { ran = ZGuiFibers::OnFiber() && ZGuiFibers::Current() != abandoned; }));
  EXPECT_TRUE(ran);
}

// A suspended fiber forsaken from another thread (its editor goes while
// its own thread is away) is never resumed again on any thread, its own
// included, and leaves the lock free: it held none of its levels while
// suspended.
TEST(ZGuiFibers, AForsakenFiberIsNeverResumedAnywhereAndHoldsNoLock) {
  ZCriticalSection lock;
  auto fibers = std::make_unique<ZGuiFibers>(lock);
  std::atomic<int32_t> steps{0};
  ZGuiFibers::Fiber *fiber = nullptr;
  {
    ZLockRefGuard held(lock);
    EXPECT_FALSE(fibers->Run([&] {
      ZLockRefGuard mine(lock);
      fiber = ZGuiFibers::Current();
      ++steps;
      ZGuiFibers::Suspend();
      ++steps;
    }));
  }
  std::thread teardown([&] {
    // Free to take: the suspended frame's two levels are not held.
    ASSERT_TRUE(lock.Lock(false, 1, false));
    EXPECT_TRUE(fibers->Forsake(fiber));
    fibers->ResumeSuspended();
    EXPECT_FALSE(fibers->ResumeFiber(fiber));
    lock.Unlock(1);
  });
  teardown.join();
  ZLockRefGuard held(lock);
  EXPECT_EQ(fibers->SuspendedCount(), 0);
  fibers->ResumeSuspended();
  EXPECT_FALSE(fibers->ResumeFiber(fiber));
  EXPECT_EQ(steps.load(), 1);
  fibers.reset();
  EXPECT_EQ(steps.load(), 1) << "its frames never ran again at the end";
}

// Under a limit on the address space that leaves no room for an 8 MB
// stack (a child process, so the limit is its own): Run runs the work in
// place, off a fiber, with InStacklessWork set for its duration only, so
// a modal window it opens fails to open instead of waiting nested.
TEST(ZGuiFibers, AStackThatCannotBeHadRunsTheWorkInPlaceMarkedStackless) {
  if (testsupport::kSanitized)
    GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(statm);
    }
    if (pages <= 0)
      _exit(10);
    const rlim_t limit = static_cast<rlim_t>(pages) *
                             static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         (rlim_t{2} << 20);
    const rlimit address{limit, limit};
    if (setrlimit(RLIMIT_AS, &address) != 0)
      _exit(11);
    ZCriticalSection lock;
    ZLockRefGuard held(lock);
    ZGuiFibers fibers(lock);
    bool onFiber = true;
    bool stackless = false;
    const bool ended = fibers.Run([&] {
      onFiber = ZGuiFibers::OnFiber();
      stackless = ZGuiFibers::InStacklessWork();
    });
    if (!ended)
      _exit(12);
    if (onFiber)
      _exit(13);
    if (!stackless)
      _exit(14);
    if (ZGuiFibers::InStacklessWork())
      _exit(15);
    if (fibers.FiberCount() != 0)
      _exit(16);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10/11: no limit set; 12: the work waits; 13: it ran on a fiber; 14: "
         "not marked "
         "stackless; 15: marked after; 16: a fiber made";
}

} // namespace
} // namespace gui_fibers_test
