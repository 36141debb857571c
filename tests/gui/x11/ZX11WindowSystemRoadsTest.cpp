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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "gui/ZHostEventPump.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_window_system_roads_test {
namespace {

// The message that holds the road taking it.
constexpr uint32_t kHoldMessage = 0x8123;

// Where a road waits with the lock left until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(guard, [this] { return open_; });
    passed_ = true;
  }
  // Whether the road held here went on.
  bool Passed() {
    std::lock_guard<std::mutex> guard(lock_);
    return passed_;
  }
  void AwaitInside() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return inside_; });
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool inside_ = false;
  bool open_ = false;
  bool passed_ = false;
};

class GatedSystem : public ZX11WindowSystem {
 public:
  GatedSystem(Gate& gate, std::atomic<int32_t>& freed) : gate_(gate), freed_(freed) {}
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
  Gate& gate_;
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
    Gate gate;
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
  Gate gate;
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

}  // namespace
}  // namespace x11_window_system_roads_test
