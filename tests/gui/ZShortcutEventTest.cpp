// Key shortcuts: the "at least" and exact matches, the mouse-button bits of
// a key-down and a key-up, every matching listener run with the key handled
// once, a raising listener, the preview ones served before the focused
// control, and a receiver that goes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZShortcutEvent.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace shortcut_event_test {

constexpr uint32_t kS = 'S';
constexpr uint8_t kCtrl = ZControlEvent::kControlKey;
constexpr uint8_t kShift = ZControlEvent::kShiftKey;

struct Log : ZEventReceiver {
  void First(ZShortcutNotice* n) { seen.push_back("first " + std::to_string(n->userValue)); }
  void Second(ZShortcutNotice* n) { seen.push_back("second " + std::to_string(n->modifiers)); }
  void Raises(ZShortcutNotice*) {
    seen.push_back("raises");
    throw std::runtime_error("listener failed");
  }
  std::vector<std::string> seen;
};

ZShortcutNotice Key(uint32_t key, uint8_t modifiers, bool preview = false) {
  ZShortcutNotice n;
  n.key = key;
  n.modifiers = modifiers;
  n.preview = preview ? 1 : 0;
  return n;
}

class ZShortcutEventTest : public ::testing::Test {
 protected:
  // Posts, then runs what was queued.
  bool Press(ZShortcutEvent& e, uint8_t modifiers, bool preview = false) {
    const bool handled = e.Post(&ZGlobalPendingEvents(), Key(kS, modifiers, preview));
    ZGlobalPendingEvents().ExecuteAll();
    return handled;
  }
  Log log;
};

TEST_F(ZShortcutEventTest, AtLeastAcceptsMoreModifiersAndExactDoesNot) {
  ZShortcutEvent atLeast, exact;
  atLeast.AddShortcut(&log, &Log::First, kS, kCtrl, true, false, 1);
  exact.AddShortcut(&log, &Log::First, kS, kCtrl, false, false, 2);
  EXPECT_TRUE(Press(atLeast, kCtrl | kShift));
  EXPECT_FALSE(Press(exact, kCtrl | kShift));
  EXPECT_TRUE(Press(exact, kCtrl));
  EXPECT_FALSE(Press(atLeast, kShift)) << "Ctrl is required";
  EXPECT_EQ(log.seen, (std::vector<std::string>{"first 1", "first 2"}));
}

TEST_F(ZShortcutEventTest, AKeyDownIgnoresHeldMouseButtonsButAnExactKeyUpDoesNot) {
  ZShortcutEvent e;
  e.AddShortcut(&log, &Log::Second, kS, kCtrl);
  EXPECT_TRUE(Press(e, kCtrl | ZControlEvent::kLeftButton));
  EXPECT_EQ(log.seen, (std::vector<std::string>{"second 16"})) << "the payload lost its button bits";
  EXPECT_FALSE(e.HasMatch(kS, kCtrl | ZControlEvent::kLeftButton, false));
  EXPECT_TRUE(e.HasMatch(kS, kCtrl, false));
  EXPECT_FALSE(e.HasMatch(kS, kCtrl, true)) << "no preview listener";
}

TEST_F(ZShortcutEventTest, EveryMatchingListenerRunsOnceAndARaisingOneDoesNotStopTheNext) {
  ZShortcutEvent e;
  e.AddShortcut(&log, &Log::Raises, kS, kCtrl);
  e.AddShortcut(&log, &Log::First, kS, kCtrl, false, false, 7);
  e.AddShortcut(&log, &Log::Second, kS, kCtrl);
  e.AddShortcut(&log, &Log::First, 'T', kCtrl, false, false, 9);
  EXPECT_TRUE(e.Post(&ZGlobalPendingEvents(), Key(kS, kCtrl)));
  EXPECT_EQ(e.PendingCount(), 1) << "the key is handled once";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"raises", "first 7", "second 16"}));
}

TEST_F(ZShortcutEventTest, AReceiverThatGoesLeavesTheEventAndTheEventThatGoesLeavesTheReceiver) {
  ZShortcutEvent e;
  {
    Log gone;
    e.AddShortcut(&gone, &Log::First, kS, kCtrl);
    e.AddShortcut(&log, &Log::Second, kS, kCtrl);
    EXPECT_EQ(e.ShortcutCount(), 2);
  }
  EXPECT_EQ(e.ShortcutCount(), 1);
  EXPECT_TRUE(Press(e, kCtrl));
  EXPECT_EQ(log.seen, (std::vector<std::string>{"second 16"}));
  {
    ZShortcutEvent shortLived;
    shortLived.AddShortcut(&log, &Log::First, kS, kCtrl);
    EXPECT_TRUE(log.IsConnectedTo(&shortLived));
  }
  EXPECT_EQ(log.EventCount(), 1) << "only the event that still lives";
}

TEST_F(ZShortcutEventTest, APreviewShortcutFiresBeforeTheFocusedControlAndThePlainOneNotAtAll) {
  testsupport::RecordedWindowsScope windows;
  struct Field : ZControl {
    using ZControl::ZControl;
    int32_t OnEvent(const ZControlEvent& e) override {
      if (e.type == ZControlEvent::kKeyDown) ++keys;
      return ZControl::OnEvent(e);
    }
    int keys = 0;
  };
  ZControl window;
  window.SetBounds(0, 0, 200, 100);
  auto* field = new Field(&window, ZString("field"));
  field->SetBounds(10, 10, 80, 20);
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  window.LinkFocusRing();
  field->SetFocus();
  window.Shortcuts.AddShortcut(&log, &Log::First, kS, kCtrl, false, true, 1);
  window.Shortcuts.AddShortcut(&log, &Log::Second, kS, kCtrl, false, false);
  ZControlEvent down;
  down.type = ZControlEvent::kKeyDown;
  down.keyCode = kS;
  down.modifiers = kCtrl;
  EXPECT_EQ(window.DispatchEvent(down), 1);
  EXPECT_EQ(field->keys, 0) << "handled before the focused control saw it";
  ZControlEvent up = down;
  up.type = ZControlEvent::kKeyUp;
  EXPECT_EQ(window.DispatchEvent(up), 1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"first 1"}));

  // Without the preview listener the focused control sees the key first
  // and the plain shortcut takes it after.
  window.Shortcuts.DisconnectReceiver(&log);
  window.Shortcuts.AddShortcut(&log, &Log::Second, kS, kCtrl);
  EXPECT_EQ(window.DispatchEvent(down), 1);
  EXPECT_EQ(field->keys, 1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"first 1", "second 16"}));
}

}  // namespace shortcut_event_test
