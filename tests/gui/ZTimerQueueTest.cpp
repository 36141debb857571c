// The GUI's timer queue: expiries on a test clock through RunDue, and the
// take-over of the framework tick service's timers (and their give-back)
// with the real service thread as the one driver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/ZTimer.h"
#include "gui/windows/ZTimerQueue.h"
#include "system/ZModuleRegistry.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZHostThreadLock.h"
#include "tests/support/ZProcessThreads.h"

namespace timer_queue_test {

namespace {

using namespace std::chrono_literals;

constexpr int64_t kMs = 1000000;
constexpr auto kPatience = 10s;

std::atomic<int64_t> gTestNow{0};
int64_t TestClock() { return gTestNow.load(); }

// Counts the Tick events of a timer.
class TickCounter : public ZEventReceiver {
 public:
  explicit TickCounter(ZTimer& timer) { timer.Tick.AddListener(this, &TickCounter::OnTick); }
  void OnTick(ZTimerTickPayload* payload) {
    EXPECT_EQ(payload->list, nullptr);
    ++count;
  }
  int32_t count = 0;
};

// The queue installed as the process's timer service, driven by the test
// on its own clock from 0.
class ZTimerQueueOnTestClock : public ::testing::Test {
 protected:
  ZTimerQueueOnTestClock() : previous_(ZTimerService::Current()) {
    gTestNow = 0;
    ZTimerService::Install(&queue);
  }
  ~ZTimerQueueOnTestClock() override { ZTimerService::Install(previous_); }

  // Steps the clock to endMs in steps of stepMs, running the queue at each.
  void RunUntil(int64_t endMs, int64_t stepMs) {
    while (gTestNow.load() < endMs * kMs) {
      gTestNow += stepMs * kMs;
      queue.RunDue(gTestNow.load());
    }
  }

  ZTimerQueue queue{&TestClock};

 private:
  ZTimerService* previous_;
};

TEST_F(ZTimerQueueOnTestClock, ExpiriesFollowThePeriodAndALateRunDoesNotCatchUp) {
  struct Case {
    const char* what;
    int32_t periodMs;
    int64_t untilMs;
    int64_t stepMs;
    int32_t ticks;
  };
  const Case cases[] = {
      {"FPS 20 for 500 ms", 50, 500, 1, 10},
      {"FPS 40 for 1 s", 25, 1000, 1, 40},
      {"a period of 0 runs every millisecond", 0, 20, 1, 20},
      {"a run 500 ms late expires once", 50, 500, 500, 1},
      {"runs every 70 ms at a 50 ms period", 50, 700, 70, 10},
  };
  for (const Case& c : cases) {
    gTestNow = 0;
    ZTimer timer;
    TickCounter counter(timer);
    timer.Start(c.periodMs);
    RunUntil(c.untilMs, c.stepMs);
    EXPECT_EQ(counter.count, c.ticks) << c.what;
  }
  EXPECT_EQ(queue.TimerCount(), 0) << "every timer left the queue with its destruction";
}

TEST_F(ZTimerQueueOnTestClock, StartStopAndDestructionLeaveNoStrayExpiry) {
  const int32_t live = ZTimer::LiveCount();
  auto first = std::make_unique<ZTimer>();
  auto second = std::make_unique<ZTimer>();
  EXPECT_EQ(ZTimer::LiveCount(), live + 2);
  first->Start(5);
  second->Start(5);
  first.reset();
  second.reset();
  EXPECT_EQ(ZTimer::LiveCount(), live);
  EXPECT_EQ(queue.TimerCount(), 0);
  RunUntil(50, 1);  // a destroyed running timer never fires (ASan would see it)

  ZTimer third;
  EXPECT_EQ(ZTimer::LiveCount(), live + 1);
  TickCounter counter(third);
  third.Start(1000);
  third.Start(10);  // the second period only
  EXPECT_EQ(queue.TimerCount(), 1);
  RunUntil(100, 1);
  EXPECT_EQ(counter.count, 5);
  third.Stop();
  RunUntil(200, 1);
  EXPECT_EQ(counter.count, 5) << "stopped";
  EXPECT_FALSE(third.Running());
}

TEST_F(ZTimerQueueOnTestClock, OverridesDecideAboutTickAndAThrowingTimerStopsNoOther) {
  class Silent : public ZTimer {
   public:
    void OnTimer() override { ++own; }
    int32_t own = 0;
  } silent;
  class Throwing : public ZTimer {
   public:
    void OnTimer() override {
      ++own;
      if (own % 2 == 1) throw ZException(ZString("timer failed"));
      throw 7;  // not a ZException: reported, then swallowed
    }
    int32_t own = 0;
  } throwing;
  TickCounter silentTicks(silent);
  ZTimer plain;
  TickCounter plainTicks(plain);
  throwing.Start(10);
  silent.Start(10);
  plain.Start(10);
  RunUntil(40, 1);
  EXPECT_EQ(silent.own, 4);
  EXPECT_EQ(silentTicks.count, 0) << "an override skipping the base fires no Tick";
  EXPECT_EQ(throwing.own, 4);
  EXPECT_EQ(plainTicks.count, 4);
}

int32_t ThreadCount() { return testsupport::ProcessThreadCount(); }

// Counts expiries and how many of them ran on the service thread.
class ServiceCounting : public ZTimerTarget {
 public:
  void OnTimer() override {
    if (ZTickService::Instance().OnServiceThread()) ++onService;
    ++count;
  }
  bool WaitBeyond(int64_t n) const {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (count.load() <= n)
      if (std::chrono::steady_clock::now() > end) return false;
      else std::this_thread::sleep_for(1ms);
    return true;
  }
  std::atomic<int64_t> count{0};
  std::atomic<int64_t> onService{0};
};

// The real service, as a module's set-up starts it.
class ZTimerQueueTakeOver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZModuleRegistry::Count(), 0);
    service.Start();
  }
  void TearDown() override { service.Stop(); }
  // The service's own thread ticks here: the test thread holds no lock.
  testsupport::LetTicksRun ticks;
  ZTickService& service = ZTickService::Instance();
};

TEST_F(ZTimerQueueTakeOver, TimersMoveWithTheirDueTimesAndComeBackAsTheyStand) {
  ServiceCounting slowTarget;
  ZTimer slow(slowTarget);  // never due within the test
  slow.Start(60000);
  const int64_t due = service.DueOf(slow);
  ASSERT_GT(due, 0);
  {
    ZTimerQueue queue;
    queue.Join();
    EXPECT_EQ(ZTimerService::Current(), &queue);
    EXPECT_EQ(service.DrivenQueue(), &queue);
    EXPECT_EQ(service.TimerCount(), 0);
    EXPECT_EQ(queue.DueOf(slow), due) << "same phase: no tick lost or doubled";

    ZTimer started;  // started while the queue has the seam
    started.Start(30000);
    EXPECT_EQ(queue.TimerCount(), 2);
    ZTimer stopped;
    stopped.Start(30000);
    stopped.Stop();
    EXPECT_EQ(queue.TimerCount(), 2);

    queue.Leave();
    EXPECT_EQ(ZTimerService::Current(), &service);
    EXPECT_EQ(service.DrivenQueue(), nullptr);
    EXPECT_EQ(service.DueOf(slow), due);
    EXPECT_EQ(service.TimerCount(), 2);
    EXPECT_EQ(queue.TimerCount(), 0);
  }  // `started` goes here: its stop reaches the service
  EXPECT_EQ(service.TimerCount(), 1);
  slow.Stop();
  EXPECT_EQ(service.TimerCount(), 0);
}

TEST_F(ZTimerQueueTakeOver, TheServiceThreadDrivesThroughEveryHandOverWithNoThreadAdded) {
  ServiceCounting target;
  ZTimer timer(target);
  timer.Start(1);
  ASSERT_TRUE(target.WaitBeyond(0));
  const int32_t threads = ThreadCount();
  for (int round = 0; round < 20; ++round) {
    ZTimerQueue queue;
    queue.Join();
    EXPECT_EQ(ThreadCount(), threads);
    ASSERT_TRUE(target.WaitBeyond(target.count.load())) << "ticks while handed over, round " << round;
    queue.Leave();
    ASSERT_TRUE(target.WaitBeyond(target.count.load())) << "ticks after the give-back, round " << round;
  }
  timer.Stop();
  EXPECT_EQ(target.onService.load(), target.count.load()) << "every tick on the service thread";
}

TEST_F(ZTimerQueueTakeOver, JoiningAStoppedServiceFailsAndInstallsNothing) {
  service.Stop();
  ZTimerQueue queue;
  try {
    queue.Join();
    ADD_FAILURE() << "joined a stopped service";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Could not create temporary background window.");
  }
  EXPECT_FALSE(queue.Joined());
  EXPECT_NE(ZTimerService::Current(), &queue);
  service.Start();
  ZTimerQueue first;
  first.Join();
  ZTimerQueue second;
  EXPECT_THROW(second.Join(), ZException) << "one driver: one queue at a time";
  EXPECT_EQ(ZTimerService::Current(), &first);
}

}  // namespace

}  // namespace timer_queue_test
