// The X11 window system's message loops: the pump's limits, the permit,
// modal loops ended by their own WM_USER only, the main loop woken from
// another thread, X events taken as messages, and timers that keep firing
// inside a modal loop, on the loop's thread only; a modal loop or a host's
// pump that always finds work lets another thread's calls through.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZTimerQueue.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_message_loops_test {

namespace {

using namespace std::chrono_literals;

constexpr int64_t kMs = 1000000;
constexpr uint32_t kEndModalMessage = ZWindowSystem::kUserMessage + 100;  // the test's: EndModal(wParam)
constexpr uint32_t kBusyMessage = ZWindowSystem::kUserMessage + 101;      // posts itself again

std::atomic<int64_t> gLoopTestNow{0};
int64_t LoopTestClock() { return gLoopTestNow.load(); }

// Records what it dispatched; kEndModalMessage ends its control's modal
// loop with wParam as the result.
class RecordingSystem : public ZX11WindowSystem {
 public:
  std::vector<ZWindowMessage> posted;
  int32_t events = 0;

 protected:
  void HandlePostedMessage(const ZWindowMessage& message) override {
    if (message.message == kBusyMessage) {
      // A loop that always finds work, until the test's bound.
      ++busySteps;
      if (ZTickService::Lock().HasWaiters()) ++stepsWhileACallWaits;
      if (std::chrono::steady_clock::now() < busyUntil)
        PostMessage(message);
      else
        EndModal(*message.control, 2);
      return;
    }
    posted.push_back(message);
    if (message.message == kEndModalMessage) EndModal(*message.control, static_cast<int32_t>(message.wParam));
  }

 public:
  std::atomic<int64_t> busySteps{0};
  std::atomic<int64_t> stepsWhileACallWaits{0};
  std::chrono::steady_clock::time_point busyUntil;
  void HandleEvent(_XEvent&) override { ++events; }
};

// A window system on the test's X server whose loops take their timer
// messages from a queue on a test clock (installed as the timer service
// while the fixture lives).
class X11MessageLoopsTest : public ::testing::Test {
 protected:
  X11MessageLoopsTest() : previous_(ZTimerService::Current()) {
    gLoopTestNow = 0;
    system.Init(scope.Gui());
    system.UseTimers(&timers);
    ZTimerService::Install(&timers);
  }
  ~X11MessageLoopsTest() override {
    testTimers_.clear();
    ZTimerService::Install(previous_);
  }

  // n timers (in place of the earlier ones), each due at once.
  void AddDueTimers(int32_t n) {
    testTimers_.clear();
    for (int32_t i = 0; i < n; ++i) {
      testTimers_.push_back(std::make_unique<ZTimer>());
      testTimers_.back()->Start(1);
    }
    gLoopTestNow += 2 * kMs;
  }
  void Post(uint32_t message, ZControl* control = nullptr, int64_t wParam = 0) {
    ASSERT_TRUE(system.PostMessage({message, control, wParam, reinterpret_cast<intptr_t>(control)}));
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope;
  ZTimerQueue timers{&LoopTestClock};
  RecordingSystem system;

 private:
  ZTimerService* previous_;
  std::vector<std::unique_ptr<ZTimer>> testTimers_;
};

TEST_F(X11MessageLoopsTest, ThePumpTakesAt1024MessagesAtATime) {
  for (int32_t i = 0; i < 2000; ++i) Post(ZWindowSystem::kUserMessage + 7);
  EXPECT_EQ(system.ProcessPendingMessages(), 1024);
  EXPECT_EQ(system.ProcessPendingMessages(), 976);
  EXPECT_EQ(system.ProcessPendingMessages(), 0);
  EXPECT_EQ(system.posted.size(), 2000u);
  EXPECT_EQ(system.MessageLoopCounter(), 0);
}

TEST_F(X11MessageLoopsTest, ThePumpEndsAfterElevenTimerOrPaintMessagesInARow) {
  struct Case {
    const char* what;
    int32_t paintsFirst;  // posted paint messages before the timers
    bool userBetween;     // one other message after the paints
    int32_t timers;
    int32_t firstCall;
  };
  const Case cases[] = {
      {"timers only", 0, false, 20, 11},
      {"paints, then timers", 10, false, 6, 11},
      {"another message starts the run anew", 8, true, 8, 17},
      {"a short run ends with the queue", 0, false, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t i = 0; i < c.paintsFirst; ++i) Post(ZWindowSystem::kPaintMessage);
    if (c.userBetween) Post(ZWindowSystem::kUserMessage + 7);
    AddDueTimers(c.timers);
    const int32_t all = c.paintsFirst + (c.userBetween ? 1 : 0) + c.timers;
    EXPECT_EQ(system.ProcessPendingMessages(), c.firstCall);
    EXPECT_EQ(system.ProcessPendingMessages(), std::min(all - c.firstCall, 11));
    while (system.ProcessPendingMessages() > 0) {
    }
  }
}

TEST_F(X11MessageLoopsTest, WithThePermitAtZeroThePumpTakesNothing) {
  Post(ZWindowSystem::kUserMessage + 7);
  AddDueTimers(1);
  ZWindows::MessagePumpPermit = 0;
  EXPECT_EQ(system.ProcessPendingMessages(), 0);
  ZWindows::MessagePumpPermit = 1;
  EXPECT_TRUE(system.posted.empty());
  EXPECT_EQ(system.ProcessPendingMessages(), 2) << "nothing was lost meanwhile";
}

TEST_F(X11MessageLoopsTest, AModalLoopEndsOnItsOwnResultOrCloseOnly) {
  ZControl modal;
  ZControl other;
  // Another control's WM_USER is dispatched; the first result stays.
  Post(ZWindowSystem::kUserMessage, &other);
  Post(kEndModalMessage, &modal, 7);
  Post(kEndModalMessage, &modal, 9);
  system.ModalLoop(modal);
  EXPECT_EQ(modal.ModalResult, 7);
  ASSERT_EQ(system.posted.size(), 2u);
  EXPECT_EQ(system.posted[0].control, &other);
  EXPECT_GT(system.ModalStartMs, 0);
  // The loop's own wake-up went with the loop: left behind, it would end
  // the next run of a window at the same address.
  EXPECT_EQ(system.ProcessPendingMessages(), 1) << "the second EndModal alone";
  EXPECT_EQ(modal.ModalResult, 7);
  EXPECT_EQ(system.MessageLoopCounter(), 0);

  // Closed: its WM_USER with no result, taken by the loop.
  ZControl closed;
  Post(ZWindowSystem::kUserMessage, &closed);
  system.ModalLoop(closed);
  EXPECT_EQ(closed.ModalResult, 0);
  EXPECT_EQ(system.ProcessPendingMessages(), 0) << "the loop took its WM_USER and dispatched it not";

  ZControl quit;
  system.Quit();
  system.ModalLoop(quit);
  EXPECT_EQ(quit.ModalResult, 0);
}

// A modal loop that never has to wait (a message due at every step, as
// timers and paints are on a loaded machine) still lets a call of another
// thread in after the step under way: the call, which takes the lock twice,
// returns while the loop runs and waits for the lock at most once.
TEST_F(X11MessageLoopsTest, AModalLoopThatAlwaysFindsWorkLetsAnotherThreadsCallIn) {
  ZControl modal;
  system.busyUntil = std::chrono::steady_clock::now() + 5s;  // only turns a hang into a failure
  Post(kBusyMessage, &modal);
  std::atomic<bool> returned{false};
  ZLockWaitTotals waits;
  std::thread other([&] {
    while (system.busySteps.load() < 100) std::this_thread::yield();
    ZLockWaits& windowLock = ZFrameworkGlobals::Instance().WindowLockWaits();
    windowLock.Reset();
    ZLockWaits::Watch(pthread_self());
    ZTickService::HostCallBegan();
    { ZLockRefGuard first(ZTickService::Lock()); }
    { ZLockRefGuard second(ZTickService::Lock()); }
    ZTickService::HostCallEnded();
    ZLockWaits::WatchNobody();
    waits = windowLock.Totals();
    returned = true;
    system.EndModal(modal, 1);
  });
  system.ModalLoop(modal);
  {
    // A call still waiting gets in now, so that the test ends.
    ZLockReleaseAll out(ZTickService::Lock());
    other.join();
  }
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(modal.ModalResult, 1) << "the call came in only when the loop ran out of work";
  EXPECT_LE(waits.waits, 1);
}

// A host's pump that always finds work (a paint due at every step: a slow
// drawer on a loaded machine), called again by the host's loop as soon as
// it returns, as the adapters call it: a call of another thread blocked on
// the lock gets in after the message under way, not after the pump's whole
// run of 1024 messages, nor pump after pump when the host's thread takes
// the lock back first.
TEST_F(X11MessageLoopsTest, AHostPumpThatAlwaysFindsWorkLetsABlockedCallInAfterOneMessage) {
  ZControl busy;
  system.busyUntil = std::chrono::steady_clock::now() + 5s;  // only turns a hang into a failure
  Post(kBusyMessage, &busy);
  std::atomic<bool> returned{false};
  std::thread other([&] {
    while (system.busySteps.load() < 100) std::this_thread::yield();
    { ZLockRefGuard call(ZTickService::Lock()); }
    returned = true;
  });
  {
    // The host's loop: no level of the lock between its pumps.
    ZLockReleaseAll out(ZTickService::Lock());
    while (!returned.load() && std::chrono::steady_clock::now() < system.busyUntil) {
      ZTickService::LetLockWaitersIn();
      ZLockRefGuard pump(ZTickService::Lock());
      system.ProcessPendingMessages();
    }
    other.join();
  }
  ASSERT_TRUE(returned.load());
  // Begun while the call waited: none, or one if it was not scheduled
  // within the let-in's bound.
  EXPECT_LE(system.stepsWhileACallWaits.load(), 1) << "the blocked call waited for the pump's run";
  system.busyUntil = std::chrono::steady_clock::now();
  while (system.ProcessPendingMessages() > 0) {
  }
}

TEST_F(X11MessageLoopsTest, TheMainLoopWakesForAQuitFromAnotherThread) {
  std::thread other([this] {
    std::this_thread::sleep_for(50ms);
    system.PostMessage({ZWindowSystem::kUserMessage + 7, nullptr, 0, 0});
    system.Quit();
  });
  system.MainLoop();
  other.join();
  ASSERT_EQ(system.posted.size(), 1u);
  EXPECT_EQ(system.posted[0].message, ZWindowSystem::kUserMessage + 7);
}

TEST_F(X11MessageLoopsTest, XEventsAreMessagesOfThePump) {
  const uint64_t window = system.CreateBackgroundWindow();
  XSelectInput(system.Display(), window, PropertyChangeMask);
  XFlush(system.Display());
  Display* client = XOpenDisplay(nullptr);
  ASSERT_NE(client, nullptr);
  const unsigned char byte = 1;
  XChangeProperty(client, window, XA_CUT_BUFFER0, XA_STRING, 8, PropModeReplace, &byte, 1);
  XSync(client, False);
  const auto end = std::chrono::steady_clock::now() + 10s;
  int32_t dispatched = 0;
  while (system.events == 0 && std::chrono::steady_clock::now() < end) {
    dispatched += system.ProcessPendingMessages();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(system.events, 1);
  EXPECT_EQ(dispatched, 1);
  XCloseDisplay(client);
  system.DestroyBackgroundWindow(window);
}

// The real GUI timers on the real clock: the singleton's tick and a timer
// of the test keep firing in a 200 ms modal loop, all of them on the loop's
// thread; the service thread, waiting for the lock, adds none.
TEST(X11ModalLoopTimers, TimersFireInsideAModalLoopAndOnlyThere) {
  ZUserInterfaceGuard ui;  // as the host's user-interface thread
  testsupport::GuiModuleScope scope;
  RecordingSystem system;
  system.Init(scope.Gui());
  struct Listener : public ZEventReceiver {
    void OnTick(ZTimerTickPayload*) {
      std::lock_guard<std::mutex> guard(lock);
      threads.push_back(gettid());
      if (modal != nullptr && std::chrono::steady_clock::now() >= end) system->EndModal(*modal, 1);
    }
    std::mutex lock;
    std::vector<pid_t> threads;
    ZControl* modal = nullptr;
    ZWindowSystem* system = nullptr;
    std::chrono::steady_clock::time_point end;
  };
  Listener ticks;
  Listener own;
  scope.Gui().Tick.AddListener(&ticks, &Listener::OnTick);
  ZControl modal;
  own.modal = &modal;
  own.system = &system;
  ZTimer timer;
  timer.Tick.AddListener(&own, &Listener::OnTick);
  {
    // Held from here on, so no tick of the service's comes between.
    ZLockRefGuard ui(ZTickService::Lock());
    own.end = std::chrono::steady_clock::now() + 200ms;
    timer.Start(10);
    {
      std::lock_guard<std::mutex> a(ticks.lock);
      ticks.threads.clear();
    }
    system.ModalLoop(modal);
    timer.Stop();
  }
  std::vector<pid_t> all;
  {
    std::lock_guard<std::mutex> a(ticks.lock);
    all = ticks.threads;
  }
  std::lock_guard<std::mutex> b(own.lock);
  all.insert(all.end(), own.threads.begin(), own.threads.end());
  EXPECT_EQ(modal.ModalResult, 1);
  EXPECT_GE(own.threads.size(), 2u);
  EXPECT_GE(all.size(), own.threads.size() + 1) << "the singleton's tick ran in the loop too";
  for (pid_t thread : all) EXPECT_EQ(thread, gettid());
}

}  // namespace

}  // namespace x11_message_loops_test
