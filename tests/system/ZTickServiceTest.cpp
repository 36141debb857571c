#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "system/ZFrameworkTick.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZTickService.h"
#include "tests/system/ZModuleTestSupport.h"

namespace tick_service_test {

namespace {

using namespace std::chrono_literals;

// Generous: the suites also run under sanitizers on two loaded cores.
constexpr auto kPatience = 10s;

class ZCountingTarget : public ZTimerTarget {
 public:
  explicit ZCountingTarget(bool throws = false) : throws_(throws) {}
  void OnTimer() override {
    onServiceThread = ZTickService::Instance().OnServiceThread();
    ++count;
    if (throws_) throw ZException(ZString("tick failed"));
  }
  bool WaitFor(int64_t n) const {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (count.load() < n)
      if (std::chrono::steady_clock::now() > end) return false;
      else std::this_thread::sleep_for(1ms);
    return true;
  }
  std::atomic<int64_t> count{0};
  std::atomic<bool> onServiceThread{false};

 private:
  bool throws_;
};

// The service without any module: the test starts and stops it itself.
class ZTickServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZModuleRegistry::Count(), 0);
    service.Start();
  }
  void TearDown() override { service.Stop(); }
  ZTickService& service = ZTickService::Instance();
};

TEST_F(ZTickServiceTest, StartedTimersTickOnTheServiceThreadAndAThrowingTickDoesNotStopThem) {
  ZCountingTarget target(true);
  ZTimer timer(target);
  timer.Start(5);
  EXPECT_TRUE(timer.Running());
  ASSERT_TRUE(target.WaitFor(3));
  EXPECT_TRUE(target.onServiceThread.load());
  EXPECT_FALSE(service.OnServiceThread());
}

TEST_F(ZTickServiceTest, NoTickRunsWhileAHostCallHoldsTheLockNorAfterStop) {
  ZCountingTarget target;
  ZTimer timer(target);
  timer.Start(2);
  ASSERT_TRUE(target.WaitFor(1));
  {
    ZUserInterfaceGuard host;
    const int64_t before = target.count.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(target.count.load(), before);
  }
  ASSERT_TRUE(target.WaitFor(target.count.load() + 1));
  timer.Stop();
  const int64_t stopped = target.count.load();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(target.count.load(), stopped);
  EXPECT_EQ(service.TimerCount(), 0);
}

TEST_F(ZTickServiceTest, StartingAgainKeepsOneTimerAndStoppingInsideItsOwnTickEndsIt) {
  class SelfStopping : public ZTimerTarget {
   public:
    SelfStopping() : timer(*this) {}
    void OnTimer() override {
      ++count;
      timer.Stop();
    }
    ZTimer timer;
    std::atomic<int32_t> count{0};
  } self;
  self.timer.Start(1000);
  self.timer.Start(3);
  EXPECT_EQ(service.TimerCount(), 1);
  EXPECT_EQ(self.timer.Period(), 3);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (self.count.load() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(self.count.load(), 1);
  EXPECT_EQ(service.TimerCount(), 0);
}

// A host that releases its last instance inside one of its own calls holds
// the lock while the service stops: the service thread only ever tries
// the lock, so the stop returns and leaves no thread.
TEST_F(ZTickServiceTest, StopReturnsWhileTheCallerHoldsTheLock) {
  ZCountingTarget target;
  ZTimer timer(target);
  timer.Start(1);
  ASSERT_TRUE(target.WaitFor(1));
  {
    ZUserInterfaceGuard host;
    service.Stop();
  }
  EXPECT_FALSE(service.Running());
  EXPECT_EQ(service.ThreadId(), 0);
  EXPECT_EQ(ZTimerService::Current(), nullptr);
  const int64_t stopped = target.count.load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(target.count.load(), stopped);
}

// The last module released inside a tick stops the service from its own
// thread, and a new first instance starts it again before that tick has
// ended: from then on one thread ticks, the new one.
TEST_F(ZTickServiceTest, AStopFromATickAndAStartBeforeItEndsLeaveOneThreadTicking) {
  class StoppingTarget : public ZTimerTarget {
   public:
    void OnTimer() override {
      if (stopped.exchange(true)) return;
      ZTickService::Instance().Stop();
      const auto end = std::chrono::steady_clock::now() + kPatience;
      while (!restarted.load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    }
    std::atomic<bool> stopped{false};
    std::atomic<bool> restarted{false};
  } stopping;
  class ThreadRecordingTarget : public ZTimerTarget {
   public:
    void OnTimer() override {
      std::lock_guard<std::mutex> guard(mutex);
      threads.insert(std::this_thread::get_id());
      ++count;
    }
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int64_t> count{0};
  } recording;
  ZTimer first(stopping);
  first.Start(1);
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!stopping.stopped.load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(stopping.stopped.load());
  service.Start();
  ZTimer second(recording);
  second.Start(1);
  stopping.restarted.store(true);
  while (recording.count.load() < 30 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  second.Stop();
  std::lock_guard<std::mutex> guard(recording.mutex);
  EXPECT_GE(recording.count.load(), 30);
  EXPECT_EQ(recording.threads.size(), 1u) << "threads that ticked after the restart";
}

// A handed-over queue that is always due and counts its rounds.
class ZAlwaysDueQueue : public ZTickQueue {
 public:
  int64_t NextDueNs() const override { return 0; }
  void RunDue(int64_t) override { ++rounds; }
  std::atomic<int64_t> rounds{0};
};

// While a host shows a view, its user-interface thread drives the GUI's
// queue: the service thread drives none of it, and takes it over again
// once the last view has closed.
TEST_F(ZTickServiceTest, WithAHostViewOpenTheServiceThreadDrivesNoQueue) {
  ZAlwaysDueQueue queue;
  std::vector<ZTickTimer> timers;
  ZHostViewCount first;
  ZHostViewCount second;
  first.Open();
  ASSERT_TRUE(service.HandOver(queue, timers));
  second.Open();
  second.Open();  // counted once
  EXPECT_EQ(service.HostViews(), 2);
  EXPECT_FALSE(service.DrivesQueue());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(queue.rounds.load(), 0);
  second.Close();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(queue.rounds.load(), 0) << "one view is still open";
  first.Close();
  EXPECT_TRUE(service.DrivesQueue());
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (queue.rounds.load() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_GT(queue.rounds.load(), 0);
  service.TakeBack(queue, {});
  EXPECT_EQ(service.HostViews(), 0);
}

class ZTickListener : public ZEventReceiver {
 public:
  void Ticked(ZFrameworkTickPayload*) { tickEventBeforeDeferred = deferredHeard == 0; }
  void Deferred(ZFrameworkTickPayload*) { ++deferredHeard; }
  bool tickEventBeforeDeferred = false;
  int32_t deferredHeard = 0;
};

// One tick: its event first, then the deferred events waiting when it began.
// The audio thread never takes the user-interface lock: asked for inside
// an audio block's mark, the lock ends the process with a message (the
// suite's blocks, which run inside marks, pass); outside every mark, and
// after the mark ends, it is given.
TEST(ZTickServiceDeathTest, TheLockAskedForInsideAnAudioBlockEndsTheProcess) {
  if (!ZTickService::ChecksAudioThread()) GTEST_SKIP() << "built without SOLMERION_UI_LOCK_CHECK";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const ZAudioBlockMark block;
        ZTryLockGuard ui(ZTickService::Lock());
      },
      "never taken inside an audio block");
  EXPECT_EXIT(
      {
        { const ZAudioBlockMark block; }
        ZTryLockGuard ui(ZTickService::Lock());
        std::exit(ui.Held() && !ZAudioBlockMark::Active() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(ZFrameworkTickTest, TheTickEventRunsBeforeTheDeferredEvents) {
  ZTickListener listener;
  ZEvent<ZFrameworkTickPayload> deferred;
  deferred.AddListener(&listener, &ZTickListener::Deferred);
  ZFrameworkTick& tick = ZFrameworkTick::Instance();
  tick.Tick.AddListener(&listener, &ZTickListener::Ticked);
  ZFrameworkTickPayload payload{nullptr, nullptr};
  deferred.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
  tick.OnTimer();
  EXPECT_TRUE(listener.tickEventBeforeDeferred);
  EXPECT_EQ(listener.deferredHeard, 1);
  tick.Tick.DisconnectReceiver(&listener);
}

// A host call's settling tick runs the tick event in every case; the
// deferred events (the editor's among them) only while no host shows a
// view, else they wait for the GUI thread's own tick.
TEST(ZFrameworkTickTest, ASettleWithAHostViewOpenLeavesTheDeferredEventsWaiting) {
  ZTickListener listener;
  ZEvent<ZFrameworkTickPayload> deferred;
  deferred.AddListener(&listener, &ZTickListener::Deferred);
  ZFrameworkTick& tick = ZFrameworkTick::Instance();
  ZFrameworkTickPayload payload{nullptr, nullptr};
  deferred.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
  const int64_t ticks = tick.Count();
  {
    ZHostViewCount view;
    view.Open();
    tick.Settle();
    EXPECT_EQ(listener.deferredHeard, 0);
    EXPECT_EQ(tick.Count(), ticks + 1);
  }
  tick.Settle();
  EXPECT_EQ(listener.deferredHeard, 1);
}

// The module's life is the service's: the first module starts the framework
// tick, the release of the last joins the thread.
class ZTickLifetimeTest : public moduletest::ModuleFixture {};

TEST_F(ZTickLifetimeTest, TheFirstModuleStartsTheTickAndTheLastStopsIt) {
  ZTickService& service = ZTickService::Instance();
  ASSERT_FALSE(service.Running());
  ZModule* first = ZModuleAcquireReference(ZString("Solmerion"));
  ZModule* second = ZModuleAcquireReference(ZString("Other"));
  EXPECT_TRUE(service.Running());
  EXPECT_EQ(ZTimerService::Current(), &service);
  EXPECT_TRUE(ZFrameworkTick::Instance().Running());
  const int64_t ticks = ZFrameworkTick::Instance().Count();
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (ZFrameworkTick::Instance().Count() < ticks + 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(5ms);
  EXPECT_GE(ZFrameworkTick::Instance().Count(), ticks + 2);
  ZModuleDecRef(first);
  EXPECT_TRUE(service.Running());
  ZModuleDecRef(second);
  EXPECT_FALSE(service.Running());
  EXPECT_FALSE(ZFrameworkTick::Instance().Running());
}

}  // namespace

}  // namespace tick_service_test
