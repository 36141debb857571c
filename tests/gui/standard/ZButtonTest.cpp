// Buttons in a window of the recording window system: toggling, the radio
// ring, the press rules of the mouse, modal values, default buttons and
// their Enter, the standard buttons, the description keys and the state.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "gui/standard/ZButton.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace button_test {

namespace {

// Counts its repaint requests.
class Spy : public ZButton {
 public:
  using ZButton::ZButton;
  void Invalidate() override {
    ++invalidations;
    ZButton::Invalidate();
  }
  int32_t invalidations = 0;
};

// One receiver serves both events. Reading the window's modal result inside the handler lets a
// test tell a click that ran before the window ended from one that ran after it.
struct Listener : ZEventReceiver {
  void OnClick(ZControlNotice* n) {
    ++clicks;
    resultAtClick = n->control->Window()->ModalResult;
    x = n->x;
  }
  void OnChanged(ZControlNotice*) { ++changes; }
  int32_t clicks = 0;
  int32_t changes = 0;
  // Starts at -1 so that a handler that never ran differs from one that read a modal result of 0.
  int32_t resultAtClick = -1;
  int32_t x = 0;
};

ZControlEvent Event(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t key = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.modifiers = modifiers;
  e.keyCode = key;
  return e;
}

}  // namespace

class ZButtonTest : public ::testing::Test {
 protected:
  ZButtonTest() {
    window.AutoSaveState = false;
    window.CreateWindow(nullptr, ZString("dialog"), 1, {10, 10}, {300, 200}, false);
    style.borders0 = style.borders1 = ZSize{0, 0};
    window.SetStyle(&style);
    window.SetBounds(0, 0, 300, 200);
  }
  // The window shown and laid out as the routing expects (children where
  // SetBounds put them).
  void Arrange() {
    window.ShowWindow();
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    window.LinkFocusRing();
  }
  // A left click at a window point: press and release.
  void ClickAt(int32_t x, int32_t y, uint8_t modifiers = 0) {
    // The modifiers say which buttons are held: the press carries the left-button bit, the release
    // no longer does.
    window.DispatchEvent(Event(ZControlEvent::kLeftDown, x, y, modifiers | ZControlEvent::kLeftButton));
    window.DispatchEvent(Event(ZControlEvent::kLeftUp, x, y, modifiers));
  }
  // At a point of the control.
  void ClickOn(const ZControl& c, int32_t x, int32_t y, uint8_t modifiers = 0) {
    // The position is read at the moment of the call, so the control must have its bounds or its
    // layout by then. A button at (20, 20) clicked at (10, 5) gets its events at window point (30,
    // 25).
    ClickAt(c.PositionInWindow.x + x, c.PositionInWindow.y + y, modifiers);
  }
  void Enter() {
    // The keys go to the window, which routes them by focus. Both halves are sent because a
    // focused button clicks on the release, and then only if it also took the press.
    window.DispatchEvent(Event(ZControlEvent::kKeyDown, 0, 0, 0, ZControlEvent::kEnterKey));
    window.DispatchEvent(Event(ZControlEvent::kKeyUp, 0, 0, 0, ZControlEvent::kEnterKey));
  }
  // The queue is global and outlives a test, so tests drain it while their listeners and buttons
  // still exist; a click posted by a button without modal value reaches its listener here.
  static void RunPosted() { ZGlobalPendingEvents().ExecuteAll(); }

  // The order of these three members matters: they are destroyed in reverse, so the window goes
  // first, while its style and the window system it was built on still exist.
  testsupport::RecordedWindowsScope windows_;
  testsupport::TestBaseStyle style;
  ZControl window{windows_.Root()};
};

TEST_F(ZButtonTest, ASwitchableButtonTogglesOnEveryClickAndWithoutClickSwitchesOnlyFires) {
  ZButton button(&window, ZString("b"), ZControlContentRef::FromString(ZString("Mute"), 24));
  Listener l;
  button.ClickEvent.AddListener(&l, &Listener::OnClick);
  button.Changed.AddListener(&l, &Listener::OnChanged);
  button.StateFlags |= ZButton::kSwitchable;
  std::vector<bool> states;
  // The state flips inside Click while the event waits in the queue. From off, three clicks read
  // on, off, on, and the click count stays 0 until the queue runs.
  for (int i = 0; i < 3; ++i) {
    button.Click({5, 5});
    states.push_back(button.IsOn());
  }
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(l.clicks, 0) << "a click of a button without modal value is posted";
  RunPosted();
  EXPECT_EQ(l.clicks, 3);
  EXPECT_EQ(l.changes, 3);
  // The test never set this flag, so a new button has it. The complement is an int, hence the cast
  // back to the width of the flags; the switchable bit stays set.
  button.StateFlags &= static_cast<uint8_t>(~ZButton::kClickSwitches);
  button.Click({5, 5});
  RunPosted();
  EXPECT_TRUE(button.IsOn()) << "no toggle with the a-click-switches flag cleared";
  EXPECT_EQ(l.clicks, 4);
  // Changed fires along with the click even though the state stayed the same, so a listener can't
  // take it as proof of a switch.
  EXPECT_EQ(l.changes, 4);
}

TEST_F(ZButtonTest, ARingOfThreeMovesItsIntegerAndRepaintsTheButtonThatWasOn) {
  // The buttons share this integer, and the one whose SwitchedValue equals it is on: 1 means b[1].
  int32_t ring = 1;
  Spy* b[3];
  for (int32_t i = 0; i < 3; ++i) {
    b[i] = new Spy(&window, ZString("r"));
    b[i]->StateFlags |= ZButton::kSwitchable;
    b[i]->SwitchedValue = i;
    b[i]->BindRingValue(&ring);
  }
  // Linked in a second loop because the pointers must exist first. The modulo closes the ring:
  // b[2] points back to b[0].
  for (int32_t i = 0; i < 3; ++i) b[i]->NextInRing = b[(i + 1) % 3];
  EXPECT_TRUE(b[1]->IsOn());
  // Binding may already have asked for repaints, so the counts restart just before the click under
  // test.
  for (Spy* s : b) s->invalidations = 0;
  b[2]->Click({0, 0});
  EXPECT_EQ(ring, 2);
  EXPECT_EQ(b[1]->invalidations, 1) << "the button that was on repaints";
  EXPECT_EQ(b[0]->invalidations, 0);
  // At least one, not exactly one, since the clicked button may repaint for more reasons than the
  // change of the ring.
  EXPECT_GE(b[2]->invalidations, 1);
  EXPECT_TRUE(b[2]->IsOn());
  EXPECT_FALSE(b[1]->IsOn());
  b[2]->Click({0, 0});
  EXPECT_EQ(ring, 2) << "clicking the button that is on changes nothing";
  // Without this flag the click above left the ring at 2. With it the ring falls to -1, which
  // matches none of the values 0 to 2, so no button of the ring is on.
  b[2]->StateFlags |= ZButton::kUnswitchable;
  b[2]->Click({0, 0});
  EXPECT_EQ(ring, -1) << "an unswitchable one switches off to its unswitched value";
  RunPosted();
}

TEST_F(ZButtonTest, CtrlAltDoesNotPressShiftMakesItPressAndAReleaseOutsideDoesNotClick) {
  auto* button = new ZButton(&window, ZString("b"), ZControlContentRef::FromString(ZString("Go"), 24));
  button->SetBounds(20, 20, 60, 20);
  Listener l;
  button->ClickEvent.AddListener(&l, &Listener::OnClick);
  Arrange();
  struct Case {
    uint8_t modifiers;
    int32_t clicks;
  } cases[] = {
      {0, 1},
      {ZControlEvent::kControlKey | ZControlEvent::kAltKey, 0},
      {ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey, 1},
      {ZControlEvent::kControlKey, 1},
  };
  // Ctrl and Alt block the press only together and without Shift: Ctrl alone still clicks, and so
  // does Ctrl+Alt+Shift. The pressed flag must be clear afterwards in the blocked case too.
  for (const Case& c : cases) {
    l.clicks = 0;
    ClickOn(*button, 10, 5, c.modifiers);
    RunPosted();
    EXPECT_EQ(l.clicks, c.clicks) << int(c.modifiers);
    EXPECT_EQ(button->StateFlags & ZButton::kPressedByMouse, 0);
  }
  l.clicks = 0;
  const ZPoint at = button->PositionInWindow;
  window.DispatchEvent(Event(ZControlEvent::kLeftDown, at.x + 10, at.y + 5, ZControlEvent::kLeftButton));
  EXPECT_NE(button->StateFlags & ZButton::kPressedByMouse, 0);
  EXPECT_NE(button->GetStyleState() & 0x08, 0) << "a pressed button shows pressed";
  // The button is 60 wide, so x + 100 lies 40 past its right edge. The release must still end the
  // pressed look there, though it doesn't click.
  window.DispatchEvent(Event(ZControlEvent::kLeftUp, at.x + 100, at.y + 5));
  RunPosted();
  EXPECT_EQ(l.clicks, 0) << "released outside the button";
  EXPECT_EQ(button->GetStyleState() & 0x08, 0);
}

// Enter pressed in a menu or dialog above the button closes it; the
// release then reaches the focused button, which it must not click.
TEST_F(ZButtonTest, OnlyTheReleaseOfAnEnterItTookClicksTheFocusedButton) {
  auto* button = new ZButton(&window, ZString("b"), ZControlContentRef::FromString(ZString("Go"), 24));
  button->SetBounds(20, 20, 60, 20);
  Listener l;
  button->ClickEvent.AddListener(&l, &Listener::OnClick);
  Arrange();
  button->SetFocus();
  // The lone release has to come before the full Enter, while the button has not yet taken any
  // press.
  window.DispatchEvent(Event(ZControlEvent::kKeyUp, 0, 0, 0, ZControlEvent::kEnterKey));
  RunPosted();
  EXPECT_EQ(l.clicks, 0) << "a release without its press";
  Enter();
  RunPosted();
  EXPECT_EQ(l.clicks, 1) << "press and release";
}

TEST_F(ZButtonTest, AStandardCancelFiresItsClickAndThenEndsTheModalRunWithTwo) {
  struct Case {
    int32_t type;
    const char* caption;
    int32_t modal;
  } cases[] = {{0, "Ok", 1}, {1, "Cancel", 2}, {2, "Close", 2}, {3, "Yes", 3},
               {4, "No", 4}, {5, "Process", 0}, {6, "", 0},      {-1, "", 0}};
  // Cancel and Close share the value 2. Process has no modal value, and the types 6 and -1 still
  // yield a button, with an empty caption and the value 0.
  for (const Case& c : cases) {
    std::unique_ptr<ZButton> b(ZButton::CreateStandard(&window, ZString("s"), c.type));
    EXPECT_EQ(b->GetContent(0, 0, nullptr).GetText(), ZString(c.caption)) << c.type;
    EXPECT_EQ(b->ModalValue, c.modal) << c.type;
    EXPECT_EQ(b->MinimalClientSize.cy, 24);
    EXPECT_EQ(b->ControlType, 8);
    EXPECT_EQ(b->GetContent(0, 0, nullptr)->alignment, 0) << "a button centres its caption";
  }
  std::unique_ptr<ZButton> process(ZButton::CreateStandard(&window, ZString("p"), 5));
  EXPECT_TRUE(process->GetContent(0, 0, nullptr)->HasIcon());
  EXPECT_EQ(process->GetContent(0, 0, nullptr)->icon, 113);

  ZButton* cancel = ZButton::CreateStandard(&window, ZString("Cancel"), 1);
  cancel->SetBounds(10, 10, 60, 24);
  Listener l;
  cancel->ClickEvent.AddListener(&l, &Listener::OnClick);
  Arrange();
  // The hook runs inside ShowModal and stands in for the user, so it must be set before the call.
  // Without a click there, nothing in the test would give the run its result.
  windows_.System().onModalLoop = [&](ZControl&) { ClickOn(*cancel, 5, 5); };
  EXPECT_EQ(window.ShowModal(), 2);
  // Checked before the queue is drained, which shows that a button with a modal value calls its
  // listener directly instead of posting.
  EXPECT_EQ(l.clicks, 1) << "a dialog button's click runs at once";
  EXPECT_EQ(l.resultAtClick, 0) << "before the window ended";
  RunPosted();
}

TEST_F(ZButtonTest, ADialogButtonOfAWindowNotRunningModallyHidesItWithItsValue) {
  ZButton* ok = ZButton::CreateStandard(&window, ZString("Ok"), 0);
  window.ShowNonModal();
  EXPECT_TRUE(window.IsPlatformWindowVisible());
  ok->Click({0, 0});
  // The result is set even without a modal run, and the window is hidden rather than destroyed, so
  // both can still be read.
  EXPECT_EQ(window.ModalResult, 1);
  EXPECT_FALSE(window.IsPlatformWindowVisible());
  RunPosted();
}

TEST_F(ZButtonTest, DialogRowsPutTheDefaultButtonOnEnterAndTheOthersOnTheirClicks) {
  // A focused field that leaves Enter alone, as in a dialog with an edit.
  auto* field = new ZControl(&window, ZString("field"));
  field->SetBounds(10, 10, 100, 20);
  ZButton* ok = nullptr;
  // Returns the cancel button and hands out the OK button through the pointer; with true, cancel
  // is the default.
  ZButton* cancel = window.AddOkCancelButtons(true, &ok);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(window.Layouts().front(), ok->OwningLayout) << "the row takes its share first";
  EXPECT_EQ(ok->GetContent(0, 0, nullptr).GetText(), ZString("Ok"));
  EXPECT_EQ(cancel->ModalValue, 2);
  EXPECT_TRUE(cancel->IsDefault());
  EXPECT_FALSE(ok->IsDefault());
  EXPECT_EQ(cancel->FontNumber, 1);
  EXPECT_EQ(window.DefaultButtons, (std::vector<ZControl*>{cancel}));
  EXPECT_EQ(cancel->MinimalClientSize.cy, 24);
  // The row's buttons get their places from the layout, and ClickOn below needs those positions.
  window.PerformLayout();
  windows_.System().onModalLoop = [&](ZControl&) {
    // With the focus on the field, Enter can reach cancel only through the window's default
    // buttons.
    field->SetFocus();
    Enter();
  };
  EXPECT_EQ(window.ShowModal(), 2) << "Enter nobody took presses the default button";
  windows_.System().onModalLoop = [&](ZControl&) { ClickOn(*ok, 3, 3); };
  // The same window runs modally a second time, and the 2 left by the first run must not leak into
  // the result.
  EXPECT_EQ(window.ShowModal(), 1);
  RunPosted();
}

TEST_F(ZButtonTest, TheCloseRowsButtonIsDefaultAndOwnContentsReplaceTheStandardCaptions) {
  ZButton* close = window.AddCloseButton(ZControlContentRef::FromString(ZString("Done"), 24));
  EXPECT_TRUE(close->IsDefault());
  // The close row ends with 1, unlike the standard Close button, whose value is 2.
  EXPECT_EQ(close->ModalValue, 1);
  EXPECT_EQ(close->GetContent(0, 0, nullptr).GetText(), ZString("Done"));
  // An empty content keeps the standard caption.
  ZButton* cancel = window.AddOkCancelButtons(false, nullptr, ZControlContentRef(),
                                              ZControlContentRef::FromString(ZString(), 24));
  EXPECT_EQ(cancel->GetContent(0, 0, nullptr).GetText(), ZString("Cancel"));
  EXPECT_EQ(window.DefaultButtons.size(), 2u);
  // The window keeps plain pointers to its default buttons, so one that stayed listed after the
  // delete would dangle at the next Enter.
  delete close;
  EXPECT_EQ(window.DefaultButtons.size(), 1u) << "a deleted button leaves its window's default buttons";
}

TEST_F(ZButtonTest, TheDescriptionKeysAndTheSwitchedState) {
  auto node = testsupport::SheetNode(
      "<button default='1' switchable='1' switched='1' switchedvalue='4' modalvalue='YES' showbackground='0' "
      "text='Bypass'/>");
  ZButton button(&window);
  button.ReadDescription(*node);
  EXPECT_TRUE(button.IsDefault());
  EXPECT_TRUE(button.IsSwitchable());
  EXPECT_TRUE(button.IsOn());
  EXPECT_EQ(button.SwitchedValue, 4);
  // The name in capitals gives 3, the value of the standard Yes button.
  EXPECT_EQ(button.ModalValue, 3);
  EXPECT_EQ(button.ControlType, ZButton::kFlatType);
  EXPECT_EQ(button.GetContent(0, 0, nullptr).GetText(), ZString("Bypass"));
  auto unknown = testsupport::SheetNode("<button modalvalue='maybe'/>");
  // Read over the same button, so the unlisted name replaces the earlier 3 by 0 instead of leaving
  // it. The missing switched key leaves the button on, as the state saved next shows.
  button.ReadDescription(*unknown);
  EXPECT_EQ(button.ModalValue, 0) << "an unlisted name is none";

  ZDataNode state;
  EXPECT_TRUE(button.SaveState(state));
  ASSERT_TRUE(state.HasAttribute(ZHashedName("switched")));
  // GetAttribute takes no name: it reads the attribute that HasAttribute has just found, so no
  // other lookup may come between the two.
  EXPECT_EQ(state.GetAttribute().GetInt32(), 1);
  // Switched off first, so that the button can be on again only through the loaded state.
  button.SetSwitched(false);
  button.LoadState(state);
  EXPECT_TRUE(button.IsOn());
  ZDataNode without;
  button.LoadState(without);
  EXPECT_TRUE(button.IsOn()) << "a state without the key leaves the button";
  ZButton plain(&window);
  ZDataNode plainState;
  // A button that is not switchable writes no key at all, rather than a 0.
  plain.SaveState(plainState);
  EXPECT_FALSE(plainState.HasAttribute(ZHashedName("switched")));
}

}  // namespace button_test
