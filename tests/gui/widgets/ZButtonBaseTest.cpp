// The button base: a click listener only for a named member function, one
// that leaves the click event when it is destroyed, unfolding a folded,
// disabled and hidden button with its unfold event once, and the manual
// hook.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZButtonBase.h"

namespace button_base_test {

namespace {

class Listener : public ZEventReceiver {
 public:
  void OnClick(ZControlNotice* notice) {
    ++count;
    sender = notice->control;
  }
  void OnManual(ZButtonManualNotice* notice) {
    ++count;
    writer = notice->writer;
  }
  int count = 0;
  ZControl* sender = nullptr;
  ZManualWriter* writer = nullptr;
};

ZControlContentRef Caption() { return ZControlContentRef::FromString(ZString("Press"), 24); }

}  // namespace

TEST(ZButtonBase, AClickListenerNeedsAMemberFunctionAndLeavesWithItsReceiver) {
  ZControl window;
  Listener kept;
  ZButton none(&window, ZString("none"), Caption(), &kept, nullptr);
  EXPECT_EQ(none.ClickEvent.ListenerCount(), 0);

  ZButton button(&window, ZString("button"), Caption(), &kept, &Listener::OnClick);
  {
    Listener passing;
    button.ClickEvent.AddListener(&passing, &Listener::OnClick);
    EXPECT_EQ(button.ClickEvent.ListenerCount(), 2);
  }
  EXPECT_EQ(button.ClickEvent.ListenerCount(), 1);
  ZControlNotice notice{nullptr, &button, 0, nullptr, 0, 0};
  button.ClickEvent.ExecuteImmediately(&notice);
  EXPECT_EQ(kept.count, 1);
  EXPECT_EQ(kept.sender, &button);
}

TEST(ZButtonBase, UnfoldingShowsAndEnablesTheButtonAndRunsItsEventOnce) {
  ZControl window;
  ZButton button(&window, ZString("button"), Caption());
  button.SetCollapsed(true);
  button.SetEnabled(false);
  button.SetVisible(false);
  Listener unfolded;
  button.UnfoldEvent.AddListener(&unfolded, &Listener::OnClick);
  button.Unfold();
  EXPECT_FALSE(button.IsCollapsed());
  EXPECT_TRUE(button.IsEnabled());
  EXPECT_TRUE(button.Shown);
  EXPECT_EQ(unfolded.count, 1);
  EXPECT_EQ(unfolded.sender, &button);

  Listener manual;
  button.ManualEvent.AddListener(&manual, &Listener::OnManual);
  auto* writer = reinterpret_cast<ZManualWriter*>(&manual);  // only passed on
  button.AddToManual(writer);
  EXPECT_EQ(manual.count, 1);
  EXPECT_EQ(manual.writer, writer);
}

// A button made over a boolean switches that boolean itself, and shows it
// whoever sets it; made over none it keeps its own state and does not
// switch. The base made with a content shows that content.
TEST(ZButtonBase, AButtonOverABooleanSwitchesTheBooleanItself) {
  ZControl window;
  bool sync = false;
  ZButton button(&window, ZString("Sync"), Caption(), &sync);
  EXPECT_TRUE(button.IsSwitchable());
  button.Click(ZPoint{1, 1});
  EXPECT_TRUE(sync);
  EXPECT_TRUE(button.IsOn());
  button.Click(ZPoint{1, 1});
  EXPECT_FALSE(sync);
  sync = true;
  EXPECT_TRUE(button.IsOn()) << "set from outside";
  ZGlobalPendingEvents().ExecuteAll();

  ZButton plain(&window, ZString("Plain"), Caption(), static_cast<bool*>(nullptr));
  EXPECT_FALSE(plain.IsSwitchable());
  plain.Click(ZPoint{1, 1});
  EXPECT_FALSE(plain.IsOn());
  ZGlobalPendingEvents().ExecuteAll();

  const ZControlContentRef content = Caption();
  ZButtonBase base(&window, ZString("Base"), content);
  EXPECT_EQ(base.GetContentSlot()->get(), content.get()) << "a counted reference of the content";
}

// A button's click and manual events are of the GUI-lock kind: while the
// framework's locking is on, a listener added on another thread waits for
// the thread that holds the lock (it never gets in while the lock is
// held) and is there once the lock is let go; before the locking is on,
// it gets in at once.
TEST(ZButtonBase, ItsEventsAreGuardedByTheGlobalLockOnlyWhileLockingIsOn) {
  const bool wasActive = ZGlobalLock::IsActive();
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "locking on" : "locking off");
    ZGlobalLock::SetActive(active);
    ZControl window;
    ZButton button(&window, ZString("Press"), Caption());
    Listener clicks, manual;
    std::atomic<bool> added{false};
    std::optional<ZGlobalLock> held;
    held.emplace();
    std::thread adder([&] {
      button.ClickEvent.AddListener(&clicks, &Listener::OnClick);
      button.ManualEvent.AddListener(&manual, &Listener::OnManual);
      added = true;
    });
    if (active) {
      for (int i = 0; i < 50 && !added.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_FALSE(added.load()) << "in while the lock was held";
    } else {
      // Nothing to wait for: the adder finishes with the guard still held.
      for (int i = 0; i < 5000 && !added.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_TRUE(added.load());
    }
    held.reset();
    adder.join();
    EXPECT_EQ(button.ClickEvent.ListenerCount(), 1);
    EXPECT_EQ(button.ManualEvent.ListenerCount(), 1);
    button.Click(ZPoint{1, 1});
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(clicks.count, 1);
  }
  ZGlobalLock::SetActive(wasActive);
}

}  // namespace button_base_test
