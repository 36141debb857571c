// The GUI's fibers on their own, under a lock of the test's: a work that
// suspends goes on where it stopped at each resume; each stack keeps its
// own stack-local values and its own exceptions being handled; a fiber
// resumed on another thread goes on there with its lock levels, and each
// side of a switch holds only its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/windows/ZGuiFibers.h"

namespace gui_fibers_test {
namespace {

const ZStackLocal<int32_t> kDepth;

// The levels of the section the calling thread holds (left and taken back).
int32_t LevelsHeld(ZCriticalSection& lock) {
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
  // Suspend off a fiber does nothing.
  ZGuiFibers::Suspend();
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
    } catch (const std::exception&) {
      ZGuiFibers::Suspend();
      // The exception this block handles is still its own.
      try {
        throw;
      } catch (const std::runtime_error& again) {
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
    } catch (const std::logic_error& e) {
      second = e.what();
    }
  });
  try {
    throw std::out_of_range("own");
  } catch (const std::out_of_range&) {
    fibers.ResumeSuspended();
    EXPECT_TRUE(std::current_exception()) << "the thread's own exception, still handled here";
  }
  EXPECT_EQ(first, "first");
  EXPECT_EQ(second, "second");
  EXPECT_EQ(fibers.SuspendedCount(), 0);
}

// Resumed by another thread (a host's teardown): the work goes on there,
// holding its own levels of the lock on that thread; the thread that ran it
// holds only its own meanwhile.
TEST(ZGuiFibers, AFiberResumedOnAnotherThreadGoesOnThereWithItsOwnLockLevels) {
  ZCriticalSection lock;
  auto fibers = std::make_unique<ZGuiFibers>(lock);
  std::atomic<pid_t> ranOn{0};
  std::atomic<int32_t> levelsThere{-1};
  int32_t levelsHere = -1;
  {
    ZLockRefGuard held(lock);
    EXPECT_FALSE(fibers->Run([&] {
      // The work's own guard and this one.
      ZLockRefGuard mine(lock);
      kDepth.Set(7);
      ZGuiFibers::Suspend();
      ranOn.store(gettid());
      levelsThere.store(LevelsHeld(lock));
      EXPECT_EQ(kDepth.Get(), 7);
    }));
    levelsHere = LevelsHeld(lock);
  }
  EXPECT_EQ(levelsHere, 1) << "the fiber's levels stayed with the thread";
  pid_t other = 0;
  std::thread teardown([&] {
    other = gettid();
    ZLockRefGuard held(lock);
    fibers->ResumeSuspended();
    EXPECT_EQ(LevelsHeld(lock), 1) << "the teardown's own level, no more";
  });
  teardown.join();
  EXPECT_EQ(ranOn.load(), other);
  EXPECT_EQ(levelsThere.load(), 2) << "the work's two, the teardown's own left while the fiber runs";
  // The lock is free: the fiber left nothing held on either thread.
  std::thread after([&] {
    EXPECT_TRUE(lock.Lock(false, 1, false));
    lock.Unlock(1);
  });
  after.join();
  ZLockRefGuard held(lock);
  fibers.reset();
}

}  // namespace
}  // namespace gui_fibers_test
