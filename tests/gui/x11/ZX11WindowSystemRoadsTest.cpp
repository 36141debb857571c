// The X11 window system outlives every road into it: a host's pump, a key
// passed on, a loop nested in its caller. Each holds the system while it
// runs, also where it leaves the lock inside, and a Release from another
// thread (the GUI's end) never waits for one: the last road to leave frees
// the system. And a teardown on another thread that cancels a fiber while
// that fiber runs (between two switches) cancels nothing of the fiber's
// next work. A road is held inside by a posted message whose handler
// leaves the lock and waits for the test to let it go, for as long as the
// test likes: longer than any bound of the system's.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZTestGate.h"

namespace x11_window_system_roads_test {
namespace {

// The message that holds the road taking it.
constexpr uint32_t kHoldMessage = 0x8123;

class GatedSystem : public ZX11WindowSystem {
 public:
  GatedSystem(testsupport::Gate& gate, std::atomic<int32_t>& freed) : gate_(gate), freed_(freed) {}
  ~GatedSystem() override { freed_.fetch_add(1); }

 protected:
  void HandlePostedMessage(const ZWindowMessage& message) override {
    if (message.message != kHoldMessage) {
      ZX11WindowSystem::HandlePostedMessage(message);
      return;
    }
    ZLockReleaseAll out(ZTickService::Lock());
    gate_.Wait();
  }

 private:
  testsupport::Gate& gate_;
  std::atomic<int32_t>& freed_;
};

class X11WindowSystemRoadsTest : public ::testing::Test {
 protected:
  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope;
};

// Each road held inside the system while the GUI ends on another thread
// (its modal loops ended, then the system released). A loop nested in its
// caller: the release returns while the loop is still held, the system
// stays whole for it, and is freed as it leaves. A road on a fiber: the
// end waits for the fiber to switch back (until then its frames may reach
// anything), and the system goes once the road has left. Under
// AddressSanitizer a road that went on into a freed system is a report.
TEST_F(X11WindowSystemRoadsTest, AReleasedSystemIsFreedByTheLastRoadToLeaveItNeverBefore) {
  enum class Road { kPump, kModalStep, kKeyPassedOn, kNestedLoop };
  struct Case {
    const char* name;
    Road road;
    bool endsLoopsFirst;  // as the GUI's end does; else a bare Release
    bool onFiber;
  };
  const Case cases[] = {
      {"a host's pump (its messages on a fiber)", Road::kPump, true, true},
      {"a host's pump resuming a modal loop's step, its editor torn down meanwhile", Road::kModalStep, true, true},
      {"a key the host passes on", Road::kKeyPassedOn, true, true},
      {"a loop nested in its caller", Road::kNestedLoop, true, false},
      {"a loop nested in its caller, not ended first", Road::kNestedLoop, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::Gate gate;
    std::atomic<int32_t> freed{0};
    auto* system = new GatedSystem(gate, freed);
    system->Init(scope.Gui());
    ZHostEventPump* const pump = ZHostEventPump::Current();
    ASSERT_NE(pump, nullptr);
    ZControl editor, window;
    window.SetOwnerWindow(&editor);
    int32_t result = -1;
    // Whether the held road had gone on when the end's loops had ended.
    std::atomic<bool> wentOnBeforeTheEnd{false};
    if (c.road == Road::kPump || c.road == Road::kNestedLoop) system->PostMessage({kHoldMessage, nullptr, 0, 0});
    // A host shows a view: a key's work runs on a fiber, and a window it
    // opens suspends it.
    ZTickService::Instance().HostViewOpened();
    ZLockReleaseAll outside(ZTickService::Lock());
    std::thread host([&] {
      switch (c.road) {
        case Road::kPump:
          pump->Pump();
          break;
        case Road::kModalStep:
          // The window opens on a fiber of this thread's; the hold comes in
          // the pump's step of its loop.
          {
            ZLockRefGuard ui(ZTickService::Lock());
            system->Fibers()->Run([&] {
              window.ModalResult = 0;
              system->ModalLoop(window);
              result = window.ModalResult;
            });
            system->PostMessage({kHoldMessage, nullptr, 0, 0});
          }
          pump->Pump();
          break;
        case Road::kKeyPassedOn:
          pump->Run([&gate] {
            ZLockReleaseAll out(ZTickService::Lock());
            gate.Wait();
          });
          break;
        case Road::kNestedLoop:
          window.ModalResult = 0;
          system->ModalLoop(window);
          result = window.ModalResult;
          break;
      }
    });
    gate.AwaitInside();
    std::thread end([&] {
      if (c.road == Road::kModalStep) system->EndModalLoops(&editor);
      if (c.endsLoopsFirst) system->EndModalLoops(nullptr);
      wentOnBeforeTheEnd.store(gate.Passed());
      system->Release();
    });
    if (c.onFiber) {
      gate.Open();
      end.join();
      EXPECT_TRUE(wentOnBeforeTheEnd.load()) << "the end went on while a fiber ran on the road's thread";
    } else {
      end.join();
      EXPECT_EQ(freed.load(), 0) << "freed while a road was inside it";
      gate.Open();
    }
    host.join();
    EXPECT_EQ(freed.load(), 1) << "not freed once the road had left";
    ZTickService::Instance().HostViewClosed();
    // The modal step's fiber unwinds at its thread's next entry, which
    // this host never makes: it stays suspended, never resumed.
    if (c.road == Road::kNestedLoop && c.endsLoopsFirst) {
      EXPECT_EQ(result, 2) << "the modal loop did not end as Cancel";
    }
    if (c.road == Road::kModalStep) {
      EXPECT_EQ(result, -1) << "a fiber went on after the GUI's end";
    }
  }
}

// A teardown on another thread comes while a fiber runs here (its step of
// a modal loop, the lock left inside): it cancels the run only once the
// fiber has switched back, and the fiber unwinds at this thread's next
// entry. The fiber's next work opens a window of the same editor (its view
// open again): that window runs, nothing recorded for the last work
// cancels it.
TEST_F(X11WindowSystemRoadsTest, ATeardownCancelsARunningFibersRunOnceItIsBackAndNothingOfItsNextWork) {
  testsupport::Gate gate;
  std::atomic<int32_t> freed{0};
  GatedSystem system(gate, freed);
  system.Init(scope.Gui());
  ZControl editor, first, again;
  first.SetOwnerWindow(&editor);
  again.SetOwnerWindow(&editor);
  std::vector<std::string> ended;
  ZGuiFibers::Fiber* firstFiber = nullptr;
  ZGuiFibers::Fiber* againFiber = nullptr;
  ASSERT_FALSE(system.Fibers()->Run([&] {
    firstFiber = ZGuiFibers::Current();
    first.ModalResult = 0;
    system.ModalLoop(first);
    ended.push_back("first=" + std::to_string(first.ModalResult));
  }));
  system.PostMessage({kHoldMessage, nullptr, 0, 0});
  // The teardown comes while the fiber's step waits inside, and lets the
  // step go on as it comes (before or after it has to wait for it).
  std::thread teardown([&] {
    gate.AwaitInside();
    gate.Open();
    system.EndModalLoops(&editor);
  });
  system.PumpForHost();
  {
    ZLockReleaseAll outside(ZTickService::Lock());
    teardown.join();
  }
  EXPECT_TRUE(ended.empty()) << "the fiber went on before this thread came back";
  EXPECT_EQ(system.ModalLoopCount(), 0);
  system.UnwindCancelled(nullptr);
  ASSERT_EQ(ended, (std::vector<std::string>{"first=2"}));
  bool cancelled = false;
  EXPECT_FALSE(system.Fibers()->Run([&] {
    againFiber = ZGuiFibers::Current();
    if (system.ModalLoopsEnding(again)) {
      cancelled = true;
      return;
    }
    again.ModalResult = 0;
    system.ModalLoop(again);
    ended.push_back("again=" + std::to_string(again.ModalResult));
  })) << "the next window did not wait";
  EXPECT_EQ(againFiber, firstFiber) << "the case needs the same fiber";
  EXPECT_FALSE(cancelled) << "a record of the last work cancelled the next";
  EXPECT_EQ(system.ModalLoopCountOf(editor), cancelled ? 0 : 1);
  system.EndModalLoops(nullptr);
  EXPECT_EQ(system.ModalLoopCount(), 0);
  EXPECT_EQ(system.Fibers()->SuspendedCount(), 0);
}

// The window system's bounds run on a clock the test moves: a wait for
// another thread gives up only once the test has moved it past.
std::atomic<int64_t> gClockMs{1000000};
int64_t MovedClock() { return gClockMs.load(); }

// A window that counts its end.
class Counted : public ZControl {
 public:
  explicit Counted(std::atomic<int32_t>& gone) : gone_(gone) {}
  ~Counted() override { gone_.fetch_add(1); }

 private:
  std::atomic<int32_t>& gone_;
};

// Holds the road whose loop takes its expiry, as the held message does.
class GatedTimer : public ZTimerTarget {
 public:
  explicit GatedTimer(testsupport::Gate& gate) : gate_(gate) {}
  void OnTimer() override {
    timer.Stop();
    thread = std::this_thread::get_id();
    {
      ZLockReleaseAll out(ZTickService::Lock());
      gate_.Wait();
    }
    queueThereOnReturn = !queue.expired();
  }
  ZTimer timer{*this};
  std::thread::id thread;
  // The queue whose expiry this is, and whether it was still there as the
  // expiry returned into it.
  std::weak_ptr<ZTimerQueue> queue;
  bool queueThereOnReturn = false;

 private:
  testsupport::Gate& gate_;
};

// A modal window shown (ShowModal) on a program's own thread: off any
// fiber, its loop waits nested in the thread's call, held inside (by a
// posted message, or a timer's expiry) for as long as the test likes while
// another thread tears its editor down, or ends the GUI. The teardown's
// wait for the loop is bounded (on the system's clock, which the test
// moves past the bound), but its bound only lets the teardown go on: what
// the frame returns into (the window, its editor, the GUI's timer queue,
// the system) stays until the frame has left.
class X11NestedFrameTest : public ::testing::Test {
 protected:
  X11NestedFrameTest() {
    scope = std::make_unique<testsupport::GuiModuleScope>();
    system = new GatedSystem(gate, systemFreed);
    scope->Module().InitGUI(system);
    system->UseClock(&MovedClock);
    editor = new Counted(windowsGone);
    editor->CreateWindow(nullptr, ZString("Editor"), 0, ZPoint{0, 0}, ZSize{80, 60}, false);
    window = new Counted(windowsGone);
    window->CreateWindow(editor, ZString("Held"), 0, ZPoint{0, 0}, ZSize{40, 30}, false);
  }

  // The window shown modally on a thread of the program's own; back once
  // its loop is held inside.
  void ShowHeld(const std::function<void()>& before = {}) {
    program = std::thread([this, before] {
      ZLockRefGuard ui(ZTickService::Lock());
      if (before) before();
      result.store(window->ShowModal());
    });
    gate.AwaitInside();
  }
  // The work on another thread, the system's clock moved on until it is
  // done: past any bound it puts on a wait for the held loop.
  void OnAnotherThread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread other([&] {
      work();
      done.store(true);
    });
    while (!done.load()) {
      gClockMs.fetch_add(100);
      std::this_thread::yield();
    }
    other.join();
  }

  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui_;
  std::unique_ptr<testsupport::GuiModuleScope> scope;
  testsupport::Gate gate;
  std::atomic<int32_t> systemFreed{0};
  std::atomic<int32_t> windowsGone{0};
  std::atomic<int32_t> result{-1};
  GatedSystem* system = nullptr;
  Counted* editor = nullptr;
  Counted* window = nullptr;
  std::thread program;
};

// The editor's teardown ends the loop as Cancel, waits for it past its
// bound, and hands the editor and its window to the system to release:
// kept while the frame is inside, released as it leaves. Under
// AddressSanitizer a frame that returned into them freed is a report.
TEST_F(X11NestedFrameTest, AnEditorTornDownPastTheBoundIsFreedOnlyOnceTheNestedFrameHasLeft) {
  system->PostMessage({kHoldMessage, nullptr, 0, 0});
  ZLockReleaseAll outside(ZTickService::Lock());
  ShowHeld();
  OnAnotherThread([this] {
    ZLockRefGuard ui(ZTickService::Lock());
    system->EndModalLoops(editor);
    system->ReleaseAfterUnwinds(*editor, [this] {
      delete window;
      delete editor;
    });
  });
  EXPECT_EQ(windowsGone.load(), 0) << "the teardown freed what the held frame returns into";
  EXPECT_FALSE(gate.Passed());
  gate.Open();
  program.join();
  EXPECT_EQ(result.load(), 2) << "the loop did not end as Cancel";
  EXPECT_EQ(windowsGone.load(), 2) << "not released once the frame had left";
  EXPECT_EQ(systemFreed.load(), 0);
  ZLockRefGuard ui(ZTickService::Lock());
  scope.reset();
  EXPECT_EQ(systemFreed.load(), 1);
}

// The editor goes and then the GUI ends while the frame is held inside a
// timer's expiry: the system, the GUI's timer queue and the editor it
// returns into stay until it leaves, and the frame writes nothing of the
// GUI's that has gone.
TEST_F(X11NestedFrameTest, TheGuisEndInsideANestedFramesTimerLeavesItWhatItReturnsInto) {
  GatedTimer timer(gate);
  ZLockReleaseAll outside(ZTickService::Lock());
  // Started as the loop begins, which then drives the GUI's timers alone.
  ShowHeld([&] {
    timer.queue = scope->Gui().SharedTimers();
    scope->Gui().Timers().StartTimer(timer.timer, 1);
  });
  const std::thread::id expiredOn = timer.thread;
  EXPECT_EQ(expiredOn, program.get_id()) << "the timer expired outside the nested loop";
  // The last instance goes: its editor, then the GUI.
  OnAnotherThread([this] {
    ZLockRefGuard ui(ZTickService::Lock());
    system->EndModalLoops(editor);
    system->ReleaseAfterUnwinds(*editor, [this] {
      delete window;
      delete editor;
    });
    scope.reset();
  });
  EXPECT_EQ(systemFreed.load(), 0) << "the system was freed while the frame was inside it";
  EXPECT_EQ(windowsGone.load(), 0);
  gate.Open();
  program.join();
  EXPECT_EQ(result.load(), 2) << "the loop did not end as Cancel";
  EXPECT_TRUE(timer.queueThereOnReturn) << "the expiry returned into a timer queue that was gone";
  EXPECT_EQ(windowsGone.load(), 2) << "the editor was not released once the frame had left";
  EXPECT_EQ(systemFreed.load(), 1) << "not freed once the frame had left";
}

}  // namespace
}  // namespace x11_window_system_roads_test
