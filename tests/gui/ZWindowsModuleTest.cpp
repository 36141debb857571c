// The GUI module and its singleton, made through the module registry as a
// host's instances make them: one singleton however many modules, one tick
// driver (the framework's service thread), the tick's order, and no display
// anywhere.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "system/ZFile.h"
#include "system/ZFrameworkTick.h"
#include "system/ZModuleRegistry.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZHostThreadLock.h"
#include "tests/support/ZProcessThreads.h"

namespace windows_module_test {

namespace {

using namespace std::chrono_literals;

// An upper bound, not a delay: WaitUntil returns as soon as its condition holds, so the whole ten
// seconds are spent just when a test is about to fail.
constexpr auto kPatience = 10s;

// "plain..." names make plain modules, every other one a GUI module.
ZModule* CreateTestModule(const ZString& name) {
  // The length is tested first, so At(0) is not reached for an empty name. "plainModule" has 11
  // characters and starts with p, so it is plain; "second" has 6 but starts with s, and "gui" and
  // "first" are too short, so these become GUI modules.
  ZModule* module = name.Length() > 5 && name.At(0) == u'p' ? new ZModule() : new ZWindowsModule();
  module->SetName(name);
  return module;
}

int32_t ThreadCount() { return testsupport::ProcessThreadCount(); }

// Polls about once a millisecond and tests the condition before the deadline, so a condition that
// already holds succeeds without sleeping. The condition runs on the test thread while ticks go
// on, so it should read just what may be read without the GUI lock.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The settings, the special folders and the module creator are process-wide, so they are reset
// both before and after each test; otherwise one case's frame rate or folders would reach the
// next.
class ZWindowsModuleTest : public ::testing::Test {
 protected:
  ZWindowsModuleTest() : folders_(temp_) {
    unsetenv("DISPLAY");
    ZFile::ResetSpecialFolders();
    ZGuiSettings::ResetToStartUp();
    ZModuleRegistry::SetModuleCreator(&CreateTestModule);
  }
  // This body runs before the members are destroyed, so the temporary folder and the redirected
  // user folders still exist during the resets.
  ~ZWindowsModuleTest() override {
    ZModuleRegistry::SetModuleCreator(nullptr);
    ZGuiSettings::ResetToStartUp();
    ZFile::ResetSpecialFolders();
  }
  // A module left over from an earlier test would keep shared state alive and upset the counts
  // below. The check sits here because a fatal assertion cannot be used in a constructor.
  void SetUp() override { ASSERT_EQ(ZModuleRegistry::Count(), 0); }

  // These tests wait for the service's ticks: the test thread acts as a
  // host between its calls, holding the lock only where a case takes it.
  testsupport::LetTicksRun ticks_;
  testsupport::TempFolder temp_;
  // Built from temp_, so it must stay declared after it.
  testsupport::ScopedUserFolders folders_;
};

// Records, under the GUI lock, what each step of a tick did.
struct Steps : public ZEventReceiver {
  // Logs before it throws, so a failed tick still leaves "listener" in the log. The flag clears
  // itself, so one tick fails and the next runs through.
  void OnTick(ZTimerTickPayload*) {
    log.push_back("listener");
    if (throwNext) {
      throwNext = false;
      throw ZException(ZString("listener failed"));
    }
  }
  void OnDeferred(ZFrameworkTickPayload*) { log.push_back("deferred"); }
  std::vector<std::string> log;
  bool throwNext = false;
};

// The overrides record the call and do not pass it on to ZControl, so nothing is painted. The log
// is held by reference and must outlive the control.
class RecordingControl : public ZControl {
 public:
  RecordingControl(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
  void Invalidate() override { log_.push_back(std::string("invalidate ") + name_); }
  void FlushInvalidation() override { log_.push_back(std::string("flush ") + name_); }

 private:
  std::vector<std::string>& log_;
  const char* name_;
};

TEST_F(ZWindowsModuleTest, ModulesShareOneSingletonAndTheLastOneDeletesIt) {
  ZTickService& service = ZTickService::Instance();
  ZModule* plain = ZModuleAcquireReference(ZString("plainModule"));
  ASSERT_TRUE(service.Running());
  ASSERT_TRUE(ZFrameworkTick::Instance().Running());
  // Taken once the plain module has the service running, so the later comparison shows just what
  // the GUI modules add.
  const int32_t threads = ThreadCount();
  EXPECT_EQ(ZWindows::Instance(), nullptr);

  ZModule* first = ZModuleAcquireReference(ZString("first"));
  ZModule* second = ZModuleAcquireReference(ZString("second"));
  ZWindows* gui = ZWindows::Instance();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->ReferenceCount(), 2);
  EXPECT_EQ(ThreadCount(), threads) << "no thread beside the tick service's";
  EXPECT_EQ(service.DrivenQueue(), &gui->Timers());
  EXPECT_EQ(gui->Period(), 25);
  EXPECT_FALSE(ZFrameworkTick::Instance().Running()) << "one tick: the framework's timer rests";

  ZModuleDecRef(first);
  ASSERT_EQ(ZWindows::Instance(), gui);
  EXPECT_EQ(gui->ReferenceCount(), 1);
  // Waiting for more than two further services, not one, shows a tick that repeats rather than a
  // last one already under way.
  const int64_t ticks = ZFrameworkTick::Instance().ServiceCount();
  EXPECT_TRUE(WaitUntil([&] { return ZFrameworkTick::Instance().ServiceCount() > ticks + 2; }))
      << "the tick goes on, and serves the framework tick's listeners";

  // The plain module is still held here, so the service keeps running and the framework's timer
  // can take over from the GUI's.
  ZModuleDecRef(second);
  EXPECT_EQ(ZWindows::Instance(), nullptr);
  EXPECT_EQ(service.DrivenQueue(), nullptr);
  EXPECT_TRUE(ZFrameworkTick::Instance().Running()) << "the framework's own tick again";
  const int64_t later = ZFrameworkTick::Instance().ServiceCount();
  EXPECT_TRUE(WaitUntil([&] { return ZFrameworkTick::Instance().ServiceCount() > later + 2; }));
  ZModuleDecRef(plain);
  EXPECT_FALSE(service.Running());
}

TEST_F(ZWindowsModuleTest, ATickRunsListenerDeferredEventsRepaintsAndFlushesInOrder) {
  ZModule* module = ZModuleAcquireReference(ZString("gui"));
  ZWindows* gui = ZWindows::Instance();
  ASSERT_NE(gui, nullptr);
  {
    // The host's user-interface thread: no service tick runs meanwhile.
    ZUserInterfaceGuard host;
    Steps steps;
    gui->Tick.AddListener(&steps, &Steps::OnTick);
    ZEvent<ZFrameworkTickPayload> change;
    change.AddListener(&steps, &Steps::OnDeferred);
    ZFrameworkTickPayload payload{nullptr, nullptr};

    RecordingControl windowA(steps.log, "A");
    RecordingControl windowB(steps.log, "B");
    windowA.RegisterWindow();
    windowB.RegisterWindow();
    RecordingControl queued(steps.log, "queued");
    // Queued first and then deleted: a pointer left in the queue would be used after its deletion
    // by the repaint step. "gone" must not show up in any log below.
    auto* gone = new RecordingControl(steps.log, "gone");
    gui->AddToRepaintQueue(gone);
    gui->AddToRepaintQueue(&queued);
    // Queued twice on purpose; the expected log has a single "invalidate queued".
    gui->AddToRepaintQueue(&queued);
    delete gone;  // leaves the queue

    // Deferred before the throwing tick. That tick ends before the pending events are run, so the
    // event stays queued and the second tick delivers it.
    change.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
    steps.throwNext = true;
    gui->OnTimer();
    EXPECT_EQ(steps.log, std::vector<std::string>{"listener"}) << "a throwing listener ends that tick";
    steps.log.clear();
    gui->OnTimer();
    EXPECT_EQ(steps.log, (std::vector<std::string>{"listener", "deferred", "invalidate queued", "flush A", "flush B"}));
    steps.log.clear();
    windowA.UnregisterWindow();
    // The deferred event and the repaint were used up by the tick before, so what remains is the
    // listener and the flush of the window still registered.
    gui->OnTimer();
    EXPECT_EQ(steps.log, (std::vector<std::string>{"listener", "flush B"}));
    windowB.UnregisterWindow();
  }
  ZModuleDecRef(module);
}

TEST_F(ZWindowsModuleTest, ADeferredEventFromAnotherThreadRunsOnTheServiceTickWithNoDisplay) {
  ZModule* module = ZModuleAcquireReference(ZString("gui"));
  // The service thread writes these flags and the test thread reads them, hence the atomics.
  // onService is stored before ran, so once ran is seen true the other already has its final
  // value.
  struct Listener : public ZEventReceiver {
    void OnChange(ZFrameworkTickPayload*) {
      onService = ZTickService::Instance().OnServiceThread();
      ran = true;
    }
    std::atomic<bool> ran{false};
    std::atomic<bool> onService{false};
  } listener;
  ZEvent<ZFrameworkTickPayload> change;
  {
    ZUserInterfaceGuard host;
    change.AddListener(&listener, &Listener::OnChange);
  }
  // The join shows just that the event was queued; its delivery is awaited afterwards, with the
  // GUI lock free so that the service can tick.
  std::thread([&] {
    ZFrameworkTickPayload payload{nullptr, nullptr};
    change.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
  }).join();
  EXPECT_TRUE(WaitUntil([&] { return listener.ran.load(); }));
  EXPECT_TRUE(listener.onService.load());
  {
    // Ticks are still running, so the listener is disconnected under the lock before it goes out
    // of scope.
    ZUserInterfaceGuard host;
    listener.DisconnectAll();
  }
  ZModuleDecRef(module);
}

TEST_F(ZWindowsModuleTest, TheSettingsGiveTheTickItsPeriodAndASaveRestartsIt) {
  const std::string folder = temp_.Path("data/Dravenko");
  // Written before the module is acquired, so that the file is there when the settings are loaded.
  ASSERT_EQ(system(("mkdir -p '" + folder + "' && echo '<GPU FPS=\"0\"/>' > '" + folder + "/GPU.xml'").c_str()), 0);
  ZModule* module = ZModuleAcquireReference(ZString("gui"));
  ZWindows* gui = ZWindows::Instance();
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(gui->Period(), 25) << "FPS 0 loads as 40";
  {
    ZUserInterfaceGuard host;
    ZGuiSettings::FramesPerSecond = 20;
    gui->SaveSettings();
    // The period is in milliseconds: 1000 / 20 = 50, as 1000 / 40 gave 25 above.
    EXPECT_EQ(gui->Period(), 50);
    EXPECT_EQ(gui->Timers().TimerCount(), 1) << "restarted, not doubled";
  }
  ZModuleDecRef(module);
}

TEST_F(ZWindowsModuleTest, CloseZWindowsTwiceDoesNothingMoreAndControlsUnderAnOwnerAreFree) {
  ZModule* module = ZModuleAcquireReference(ZString("gui"));
  auto* windows = static_cast<ZWindowsModule*>(module);
  {
    // Declared first and so released last: the controls of this block are also destroyed under the
    // lock.
    ZUserInterfaceGuard host;
    ZControl owner;
    owner.MarkOwnerWindow();
    owner.SetModule(windows);
    // Under a marked owner the control gets no parent and is not listed as a child, yet it takes
    // the owner's module. The plain parent below shows the ordinary case.
    ZControl free(&owner);
    EXPECT_EQ(free.Parent(), nullptr);
    EXPECT_EQ(free.Module(), windows);
    EXPECT_TRUE(owner.Children().empty());
    ZControl plainParent;
    auto* child = new ZControl(&plainParent);
    EXPECT_EQ(child->Parent(), &plainParent);
    EXPECT_EQ(child->Window(), &plainParent);
    delete child;
    EXPECT_TRUE(plainParent.Children().empty());

    windows->CloseZWindows();
    windows->CloseZWindows();
    EXPECT_EQ(windows->OwnerWindow(), nullptr);
  }
  ZModuleDecRef(module);
}

}  // namespace

}  // namespace windows_module_test
