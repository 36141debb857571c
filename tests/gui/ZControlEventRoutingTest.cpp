// The routing of events through a control tree, headless: records injected
// through DispatchEvent on windows of the recording window system; each
// control logs what its handler was given, and the tests compare orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/ZPopupMenu.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace control_event_routing_test {
namespace {

using Log = std::vector<std::string>;

// A control that logs "name:kind" for what its handler gets (the routing's
// own notices aside) and answers what it is told to, else the base.
class Recorder : public ZControl {
 public:
  // The name is kept a second time as std::string for the log lines. The log is held by reference
  // and must outlive the control; the fixture declares it before its window for that reason.
  Recorder(ZControl* parent, const char* name, Log& log) : ZControl(parent, ZString(name)), name_(name), log_(log) {}
  int32_t OnEvent(const ZControlEvent& e) override {
    if (e.type <= ZControlEvent::kKeyUp && e.type != ZControlEvent::kMouseEnter &&
        e.type != ZControlEvent::kMouseLeave)
      log_.push_back(name_ + ":" + std::to_string(e.type));
    // Looked at after logging and before the base: a kind listed in takes still shows in the log,
    // but ZControl's own handling of it does not run.
    for (int32_t t : takes)
      if (t == e.type) return 1;
    return ZControl::OnEvent(e);
  }
  // Counts delivered notices. A click is queued first, so the count moves only once the pending
  // event is executed.
  void OnClick(ZControlNotice*) { ++clicks; }
  std::vector<int32_t> takes;
  int clicks = 0;

 private:
  std::string name_;
  Log& log_;
};

// The point is in coordinates of the window the event is sent to, not of the child it lands on. A
// non-zero touch marks the event as coming from a touch.
ZControlEvent Mouse(int32_t type, int32_t x, int32_t y, int32_t touch = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.touch = touch;
  return e;
}

// The point keeps its default, which matters for the help keys: they look for the control under
// the event's point.
ZControlEvent Key(int32_t type, int32_t key, uint8_t modifiers = 0) {
  ZControlEvent e;
  e.type = type;
  e.keyCode = key;
  e.modifiers = modifiers;
  return e;
}

// A window 200 x 200 with a child A at (20, 20) 100 x 100 holding a
// grandchild G at (10, 10) 40 x 40 (window coordinates 30..69), and a
// second child B at (150, 20) 30 x 30. Laid out once, without a style.
class Routing : public ::testing::Test {
 protected:
  Routing() {
    // The window system is installed before the children are made and laid out; system_ keeps a
    // plain pointer to it for the tests to look into.
    scope_.Module().InitGUI(system_ = new testsupport::RecordingWindowSystem());
    window.SetBounds(0, 0, 200, 200);
    a = new Recorder(&window, "A", log);
    // Bounds are relative to the parent. In window coordinates A covers 20..119 both ways, and B
    // covers 150..179 by 20..49, so (190, 190) hits the window alone.
    a->SetBounds(20, 20, 100, 100);
    g = new Recorder(a, "G", log);
    g->SetBounds(10, 10, 40, 40);
    b = new Recorder(&window, "B", log);
    b->SetBounds(150, 20, 30, 30);
    Layout(window);
  }
  // Activates layout, asks for a pass and links the focus ring over the children present at that
  // moment. Tests that move or add children call it again, so that routing and focus work on the
  // new tree.
  static void Layout(ZControl& w) {
    w.LayoutActive = true;
    w.MarkLayoutDirty();
    w.LinkFocusRing();
  }
  int32_t Send(ZControl& w, const ZControlEvent& e) { return w.DispatchEvent(e); }

  // Declared first and so destroyed last: the module is there for the whole life of the window and
  // its children.
  testsupport::GuiModuleScope scope_;
  testsupport::RecordingWindowSystem* system_ = nullptr;
  Log log;
  Recorder window{nullptr, "W", log};
  Recorder* a = nullptr;
  Recorder* g = nullptr;
  Recorder* b = nullptr;
};

TEST_F(Routing, PressesStopAtTheDeepestControlUnlessTheRulesLetThemRise) {
  struct Case {
    const char* what;
    int32_t type;
    bool dragAreaByStyle;
    bool captionPart;
    Log expected;
  };
  // The expected entries are "name:kind" in the order the handlers ran, deepest control first.
  // Kinds 0, 1 and 2 are the left, right and middle press, 9 is a move and 10 the wheel.
  const Case cases[] = {
      {"left press, drag area by style", ZControlEvent::kLeftDown, true, false, {"G:0"}},
      // The window takes it last, and starts to move.
      {"left press without it", ZControlEvent::kLeftDown, false, false, {"G:0", "A:0", "W:0"}},
      {"left press on a caption part", ZControlEvent::kLeftDown, true, true, {"G:0", "A:0"}},
      {"right press", ZControlEvent::kRightDown, false, false, {"G:1"}},
      {"middle press", ZControlEvent::kMiddleDown, false, false, {"G:2"}},
      {"move", ZControlEvent::kMove, true, false, {"G:9", "A:9", "W:9"}},
      {"wheel", ZControlEvent::kWheel, true, false, {"G:10", "A:10", "W:10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    window.DragAreaByStyle = c.dragAreaByStyle;
    g->CaptionPart = c.captionPart;
    // (40, 40) lies in G, which covers 30..69, and so in A and the window as well.
    const int32_t result = Send(window, Mouse(c.type, 40, 40));
    EXPECT_EQ(log, c.expected);
    // Every press in the table is answered with 1, whether it stayed with G or rose. Moves and the
    // wheel pass through all three handlers and end with 0.
    EXPECT_EQ(result, c.type <= ZControlEvent::kMiddleDown ? 1 : 0);
    // Only in this case does the left press stay with G, so only here is the full trail checked:
    // pressed state, focus, and a capture chain with one link per level, window to A and A to G.
    if (c.type == ZControlEvent::kLeftDown && c.dragAreaByStyle && !c.captionPart) {
      EXPECT_TRUE(g->LeftPressed);
      EXPECT_EQ(window.FocusControl, g);
      EXPECT_EQ(window.CaptureChild, a);
      EXPECT_EQ(a->CaptureChild, g);
    }
    // Released so that the next case starts without a capture.
    Send(window, Mouse(c.type <= 2 ? c.type + 3 : ZControlEvent::kMove, 40, 40));
    // The send above turns a press into its release by adding 3, so a left press of kind 0 is
    // followed by kind 3. What a press that rose to the window may have started, a move or a
    // capture, is cleared by hand.
    window.MoveTracking = window.MoveOrResizeInProgress = false;
    window.CaptureChild = a->CaptureChild = nullptr;
  }
  // Without the press that moved it, an unhandled move rises to the window.
  window.DragAreaByStyle = true;
  g->CaptionPart = false;
  log.clear();
  EXPECT_EQ(Send(window, Mouse(ZControlEvent::kMove, 190, 190)), 0);
  EXPECT_EQ(log, (Log{"W:9"}));
}

TEST_F(Routing, AReleaseReachesThePressedControlThroughTheCaptureAndClicksOnlyInside) {
  // G listens to its own click, so both the queue of the event and the number of deliveries can be
  // checked on one object.
  g->LeftClicked.AddListener(g, &Recorder::OnClick);
  Send(window, Mouse(ZControlEvent::kLeftDown, 40, 40));
  log.clear();
  // (180, 180) is outside G and A. The release gets to G only because the press left the capture
  // chain behind.
  EXPECT_EQ(Send(window, Mouse(ZControlEvent::kLeftUp, 180, 180)), 0);
  EXPECT_EQ(log, (Log{"G:3"})) << "through the capture chain; unpressed parents skip it";
  EXPECT_FALSE(g->LeftPressed);
  EXPECT_EQ(window.CaptureChild, nullptr);
  EXPECT_EQ(g->LeftClicked.PendingCount(), 0) << "outside its inner rectangle";

  Send(window, Mouse(ZControlEvent::kLeftDown, 40, 40));
  Send(window, Mouse(ZControlEvent::kLeftUp, 45, 45));
  // The release at (45, 45) is inside G and queues one click; the listener has not run until the
  // next line executes it.
  EXPECT_EQ(g->LeftClicked.PendingCount(), 1);
  g->LeftClicked.ExecutePendingEvent();
  EXPECT_EQ(g->clicks, 1);

  // A right release where no right press was is no control's.
  log.clear();
  // G is under the point, but without its right press the release is not offered to it or to its
  // parents.
  EXPECT_EQ(Send(window, Mouse(ZControlEvent::kRightUp, 40, 40)), 0);
  EXPECT_EQ(log, Log{});
}

TEST_F(Routing, AControlDeletedAfterAPressLeavesNoRouteToItInItsParent) {
  // The press leaves the window hovering and capturing through A to G.
  Send(window, Mouse(ZControlEvent::kLeftDown, 40, 40));
  ASSERT_EQ(window.HoverChild, a);
  ASSERT_EQ(a->CaptureChild, g);
  // G goes before A, because a parent takes its children with it. The fixture's pointer is cleared
  // so that nothing uses the deleted control.
  delete g;
  g = nullptr;
  EXPECT_EQ(a->HoverChild, nullptr);
  EXPECT_EQ(a->CaptureChild, nullptr);
  delete a;
  a = nullptr;
  EXPECT_EQ(window.HoverChild, nullptr);
  EXPECT_EQ(window.CaptureChild, nullptr);
  // The press also gave G the focus, so the window's focus path led through A and has to be cut as
  // well.
  EXPECT_EQ(window.FocusPathChild, nullptr);
  // The next press builds a new route (it used to end the old hover
  // through the deleted control).
  Send(window, Mouse(ZControlEvent::kLeftDown, 160, 30));
  EXPECT_EQ(window.HoverChild, b);
}

TEST_F(Routing, TheFirstOfOverlappingChildrenAndNoneOfADisabledParentGetTheMouse) {
  // A and B now cover the same area. The press at (100, 100) is inside both and outside G, which
  // ends at 69; A was added first and gets it.
  b->SetBounds(20, 20, 100, 100);  // over A, after it in child order
  Layout(window);
  Send(window, Mouse(ZControlEvent::kLeftDown, 100, 100));
  EXPECT_EQ(log, (Log{"A:0"}));
  Send(window, Mouse(ZControlEvent::kLeftUp, 100, 100));

  b->SetBounds(150, 20, 30, 30);
  Layout(window);
  // Only A is disabled. G below it counts as disabled through its parent, so the press at (40, 40)
  // falls past both to the window.
  a->SetEnabled(false);
  log.clear();
  Send(window, Mouse(ZControlEvent::kLeftDown, 40, 40));
  EXPECT_EQ(log, (Log{"W:0"}));
  EXPECT_FALSE(g->CanFocus());
  EXPECT_FALSE(g->IsEnabledWithParents());
}

TEST_F(Routing, AHookCannotKeepAReleaseFromItsControlAndATouchNeitherFocusesNorCaptures) {
  struct Swallow : ZEventReceiver {
    void On(ZControlNotice* n) {
      // The notice points at the event being routed, so changing the type here changes what the
      // routing sees next. -1 is no kind of event, which makes the rest of the route pass it over.
      if (n->event->type == kind) n->event->type = -1;
    }
    int32_t kind = 0;
  } hook;
  window.MouseHook.AddListener(&hook, &Swallow::On);
  hook.kind = ZControlEvent::kLeftDown;
  // A swallowed press is answered with 1, as if handled, although no handler ran.
  EXPECT_EQ(Send(window, Mouse(ZControlEvent::kLeftDown, 40, 40)), 1);
  EXPECT_EQ(log, Log{}) << "a press the hook swallows reaches nobody";

  hook.kind = ZControlEvent::kLeftUp;
  // The press above never reached G, so the state it would have left, pressed flag and both
  // capture links, is set directly before the release is sent.
  g->LeftPressed = true;
  a->CaptureChild = g;
  window.CaptureChild = a;
  g->takes = {};
  window.DragAreaByStyle = true;
  EXPECT_EQ(Send(window, Mouse(ZControlEvent::kLeftUp, 40, 40)), 1);
  // Only the first entry is checked: G saw the release with its real kind 3, before the hook could
  // change it.
  EXPECT_EQ(log.front(), "G:3") << "the release's hook runs after its handling";
  hook.DisconnectAll();

  log.clear();
  // The last argument makes this a touch. B handles it and becomes pressed, but the focus and the
  // capture stay untouched.
  Send(window, Mouse(ZControlEvent::kLeftDown, 160, 30, 1));
  EXPECT_EQ(log, (Log{"B:0"}));
  EXPECT_NE(window.FocusControl, b);
  EXPECT_EQ(window.CaptureChild, nullptr);
  EXPECT_TRUE(b->LeftPressed);
}

// Global because the help hook is a plain function and has no object to keep state in. Each test
// that uses it clears it first.
std::vector<ZControl*> gHelpShown;
void RecordHelp(ZWindowsModule*, int32_t mode, ZControl* control) {
  EXPECT_EQ(mode, 0);
  gHelpShown.push_back(control);
}

// A default button that answers every key.
class DefaultButton : public ZControl {
 public:
  using ZControl::ZControl;
  // Called for keys too, whatever its name says: the tests find kinds 13 (key down) and 14 (key
  // up) in seen. Key downs are answered with 1, key ups with 0.
  int32_t OnWindowMouseDown(ZControlEvent& e) override {
    seen.push_back(e.type);
    return e.type == ZControlEvent::kKeyDown ? 1 : 0;
  }
  std::vector<int32_t> seen;
};

TEST_F(Routing, F1ShowsTheHelpOfTheControlUnderTheMouseEvenWhenADefaultButtonAnswered) {
  gHelpShown.clear();
  ZControl::InstallHelpHook(&RecordHelp);
  auto* button = new DefaultButton(&window);
  // Being a child is not enough to be asked for keys; the button has to be in the window's list.
  window.DefaultButtons.push_back(button);
  g->SetFocus();
  ZControlEvent f1 = Key(ZControlEvent::kKeyDown, ZControlEvent::kF1Key);
  // The point lies on B while G has the focus, so the test can tell help by mouse position from
  // help by focus.
  f1.x = 160;
  f1.y = 30;
  EXPECT_EQ(Send(window, f1), 1) << "the default button's answer";
  EXPECT_EQ(log, (Log{"G:13"})) << "down the focus path to the focused control";
  EXPECT_EQ(button->seen, (std::vector<int32_t>{13}));
  EXPECT_EQ(gHelpShown, (std::vector<ZControl*>{b}));

  // Ctrl+H does the same; a focused control that takes the key keeps it.
  Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kHKey, ZControlEvent::kControlKey));
  EXPECT_EQ(gHelpShown.size(), 2u);
  EXPECT_EQ(gHelpShown.back(), &window) << "the point (0, 0) lies on the window alone";
  // Now G answers the key itself, and the number of helps shown stays at 2.
  g->takes = {ZControlEvent::kKeyDown};
  Send(window, f1);
  EXPECT_EQ(gHelpShown.size(), 2u);
  // The hook is shared by all controls and would otherwise still be installed when the next test
  // runs.
  ZControl::InstallHelpHook(nullptr);
}

TEST_F(Routing, TheFocusFollowsTheRingAndSkipsWhatCannotTakeIt) {
  // A leaves the ring, so G and B remain as the stops among the children. (25, 25) is on A but
  // short of G, which begins at 30.
  a->TabStop = false;
  Send(window, Mouse(ZControlEvent::kLeftDown, 25, 25));  // on A outside G
  EXPECT_EQ(window.FocusControl, nullptr) << "no tab stop, not even by a press";
  Send(window, Mouse(ZControlEvent::kLeftUp, 25, 25));

  g->SetFocus();
  log.clear();
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kTabKey)), 1);
  EXPECT_EQ(window.FocusControl, b);
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kTabKey)), 1);
  EXPECT_EQ(window.FocusControl, g) << "through the window back to the first in pre-order";
  // With two stops, a step either way round the ring lands on the other one: Shift+Tab goes from G
  // to B, and the left arrow from B to G.
  Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kTabKey, ZControlEvent::kShiftKey));
  EXPECT_EQ(window.FocusControl, b);
  Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kLeftKey));
  EXPECT_EQ(window.FocusControl, g);

  // The key-up of a key the focused control took still counts as handled.
  g->takes = {ZControlEvent::kKeyDown};
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kTabKey)), 1);
  EXPECT_EQ(window.FocusControl, g);
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyUp, ZControlEvent::kTabKey)), 1);
  // The down arrow was never pressed in this test; its key-up is answered with 1 all the same.
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyUp, ZControlEvent::kDownKey)), 1);
  g->takes = {};

  // Hidden, the focused control hands the focus on; a lone one keeps it.
  g->SetVisible(false);
  EXPECT_EQ(window.FocusControl, b);
  // A has no tab stop and G is hidden and loses its own, so when B is hidden there is no control
  // left to hand the focus to.
  b->TabStop = true;
  g->TabStop = false;
  b->SetVisible(false);
  EXPECT_EQ(window.FocusControl, b) << "nobody else can take it";
  b->SetVisible(true);
  // Tab counts as handled even when the ring leads back to the control it started from.
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kTabKey)), 1);
  EXPECT_EQ(window.FocusControl, b);

  // The platform focus lost: FocusLost, but the focused control stays.
  struct Watch : Recorder {
    using Recorder::Recorder;
    // Counts this one notice apart from the shared log and leaves the rest to Recorder.
    int32_t OnEvent(const ZControlEvent& e) override {
      if (e.type == ZControlEvent::kFocusLost) ++lost;
      return Recorder::OnEvent(e);
    }
    int lost = 0;
  };
  auto* w = new Watch(&window, "X", log);
  // Placed at the lower left, clear of A and B, and laid out again so that it joins the focus
  // ring.
  w->SetBounds(0, 150, 20, 20);
  Layout(window);
  w->SetFocus();
  ZControlEvent away;
  // A focus record sent to the window tells it that the platform focus came or went; it is not a
  // change between controls.
  away.type = ZControlEvent::kFocus;
  away.focusGained = false;
  Send(window, away);
  EXPECT_EQ(w->lost, 1);
  EXPECT_EQ(window.FocusControl, w);
}

TEST_F(Routing, EscapeWithoutCloseOnEscapeGoesOnToTheDefaultButtons) {
  auto* button = new DefaultButton(&window);
  window.DefaultButtons.push_back(button);
  window.CloseOnEscape = false;
  g->SetFocus();
  // The button answers key downs: the key-up is the one nobody takes.
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyUp, ZControlEvent::kEscapeKey)), 0);
  // The single 14 shows that the window passed the Escape key-up on rather than closing.
  EXPECT_EQ(button->seen, (std::vector<int32_t>{14}));
  window.CloseOnEscape = true;
  // With CloseOnEscape the window answers the key-up itself, so the result changes from 0 to 1.
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyUp, ZControlEvent::kEscapeKey)), 1);
}

// A menu of the tests: it records its entries and answers a chosen value.
struct Entry {
  ZString text;
  ZString description;
  int32_t icon;
  int64_t id;
};
// Entries outlive the menus, which are made anew for each right click, and they add up over all
// menus until a test clears them.
std::vector<Entry> gEntries;
int64_t gAnswer = -1;
class ScriptedMenu : public ZPopupMenu {
 public:
  void AddItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  void AddSeparator() override {}
  // Returns at once with the scripted id, as if the user had chosen that entry; -1 plays a menu
  // closed without a choice.
  int64_t RunModal() override { return gAnswer; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return static_cast<int32_t>(gEntries.size()); }
  void Show() override {}
  // The only call that records. Entries added through the other methods are dropped, so the counts
  // below speak for content items alone.
  void AddContentItem(const ZControlContentRef& caption, const ZString& description, int32_t icon, int64_t id,
                      bool enabled) override {
    EXPECT_TRUE(enabled);
    gEntries.push_back({caption.GetText(), description, icon, id});
  }
};
std::unique_ptr<ZPopupMenu> MakeScripted(ZControl&) { return std::make_unique<ScriptedMenu>(); }

TEST_F(Routing, ARightClickOffersTheHelpOfAControlWithoutListenerAndNeverOfAWindow) {
  gEntries.clear();
  gHelpShown.clear();
  ZControl::InstallHelpHook(&RecordHelp);
  ZPopupMenu::InstallMaker(&MakeScripted);
  // Equal to the id of the help entry checked below, so running the menu chooses Help.
  gAnswer = 2;
  g->HelpText = ZString("Pans the signal.");
  window.HelpText = ZString("The window.");
  // Sends a full click, because a release without its press reaches no control. The answer is that
  // of the release.
  const auto rightClick = [&](int32_t x, int32_t y) {
    Send(window, Mouse(ZControlEvent::kRightDown, x, y));
    return Send(window, Mouse(ZControlEvent::kRightUp, x, y));
  };
  EXPECT_EQ(rightClick(40, 40), 1);
  ASSERT_EQ(gEntries.size(), 1u);
  EXPECT_EQ(gEntries[0].text, ZString("Help"));
  EXPECT_EQ(gEntries[0].description, ZString("Displays information about the control."));
  EXPECT_EQ(gEntries[0].icon, 30);
  EXPECT_EQ(gEntries[0].id, 2);
  EXPECT_EQ(gHelpShown, (std::vector<ZControl*>{g}));

  // The window has a help text as well, yet the count stays at 1, so no menu was filled for it.
  rightClick(190, 190);
  EXPECT_EQ(gEntries.size(), 1u) << "never on the window";
  // The help text is still set; the listener alone keeps the menu from being offered.
  g->RightClicked.AddListener(g, &Recorder::OnClick);
  rightClick(40, 40);
  EXPECT_EQ(gEntries.size(), 1u) << "a listener of the right click takes it";
  g->DisconnectAll();

  // The menu appears again and adds a second entry, but its answer picks nothing and the help
  // count stays at 1.
  gAnswer = -1;
  rightClick(40, 40);
  EXPECT_EQ(gEntries.size(), 2u);
  EXPECT_EQ(gHelpShown.size(), 1u) << "closed without a choice";
  ZPopupMenu::InstallMaker(nullptr);
  // The help text is there and the listener is gone, so only the missing maker turns the answer
  // from 1 into 0.
  EXPECT_EQ(rightClick(40, 40), 0) << "without a menu maker, nothing shown";
  ZControl::InstallHelpHook(nullptr);
}

// A control that logs its drag and drop calls.
class DropRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  bool AcceptDrop(ZControl* source, const ZString& text, ZPoint point) override {
    // Logged before answering, so a refused drop shows in the list too.
    drops.push_back(zplatform::ToUtf8(Name()) + " accepts " + zplatform::ToUtf8(text) + " from " + zplatform::ToUtf8(source->Name()));
    (void)point;
    return accepts;
  }
  // Runs on the source of the drag. The target may be the source itself, as when the item is
  // dropped where it came from.
  void OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) override {
    drops.push_back(zplatform::ToUtf8(Name()) + " finished on " + zplatform::ToUtf8(target->Name()) + " at " +
                    std::to_string(point.x) + "," + std::to_string(point.y) + (accepted ? " accepted" : " refused") +
                    " " + zplatform::ToUtf8(text));
  }
  bool AcceptFiles(const std::vector<ZString>& files) override {
    drops.push_back(zplatform::ToUtf8(Name()) + " takes " + std::to_string(files.size()) + " files");
    return true;
  }
  bool accepts = false;
  // Shared by all instances, so the calls on target and source stand in one list in the order they
  // came. Being static it lasts beyond a test and is cleared before each part.
  static inline std::vector<std::string> drops;
};

TEST_F(Routing, ADragEndsAtTheReleaseWithTheTargetsAnswerAndAPressOrEscapeCancelsIt) {
  DropRecorder::drops.clear();
  auto* source = new DropRecorder(&window, "S", log);
  source->SetBounds(0, 150, 40, 40);
  auto* refusing = new DropRecorder(&window, "R", log);
  refusing->SetBounds(100, 150, 40, 40);
  Layout(window);
  ZWindows& gui = scope_.Gui();

  const auto drag = [&] {
    // The press comes first, as in a real drag: it presses and focuses the source, and starting
    // the drag then takes the window's capture away again.
    Send(window, Mouse(ZControlEvent::kLeftDown, 10, 160));
    ZControl::StartDragDrop(source, ZString("item"));
    EXPECT_EQ(window.CaptureChild, nullptr) << "every move goes to the control under the mouse";
  };
  drag();
  Send(window, Mouse(ZControlEvent::kMove, 110, 160));
  Send(window, Mouse(ZControlEvent::kLeftUp, 110, 165));
  // The target is asked first and the source told afterwards. The point is relative to the target:
  // (110, 165) minus R's corner (100, 150) gives 10,15.
  EXPECT_EQ(DropRecorder::drops, (std::vector<std::string>{"R accepts item from S",
                                                           "S finished on R at 10,15 refused item"}));
  EXPECT_EQ(gui.DragSource, nullptr);
  // The release went to R, yet the source does not stay pressed.
  EXPECT_FALSE(source->LeftPressed);

  DropRecorder::drops.clear();
  source->accepts = true;
  drag();
  // Dropped on the source itself, which now accepts: (12, 162) minus (0, 150) gives 12,12.
  Send(window, Mouse(ZControlEvent::kLeftUp, 12, 162));
  EXPECT_EQ(DropRecorder::drops, (std::vector<std::string>{"S accepts item from S",
                                                           "S finished on S at 12,12 accepted item"}));

  DropRecorder::drops.clear();
  drag();
  EXPECT_EQ(window.FocusControl, source);
  EXPECT_EQ(Send(window, Key(ZControlEvent::kKeyDown, ZControlEvent::kEscapeKey)), 1);
  // Escape asks no target. The source is told that the drag was refused, with itself as target and
  // the point 0,0.
  EXPECT_EQ(DropRecorder::drops, (std::vector<std::string>{"S finished on S at 0,0 refused item"}));
  EXPECT_EQ(gui.DragSource, nullptr);

  DropRecorder::drops.clear();
  drag();
  Send(window, Mouse(ZControlEvent::kRightDown, 110, 160));
  EXPECT_EQ(gui.DragSource, nullptr) << "a press cancels the drag";
  EXPECT_EQ(DropRecorder::drops, std::vector<std::string>{}) << "without telling the source";
}

// Two windows with platform windows: an owner and its running dialog.
class Windows : public ::testing::Test {
 protected:
  Windows() {
    scope_.Module().InitGUI(system_ = new testsupport::RecordingWindowSystem());
    for (ZControl* w : {&owner, &dialog, &inner}) {
      w->SetBounds(0, 0, 300, 200);
      // Without layouts the pass would find them fixed in size; these
      // windows are resizable both ways.
      w->AutodetectResizableDirections = false;
      // Registering gives each control its platform window, as the tests on activating and
      // minimising need; the resize setting above is made before the layout pass.
      w->RegisterWindow();
      w->LayoutActive = true;
      w->MarkLayoutDirty();
    }
  }
  // Sets both directions of the link and marks the owned window as running. The running state is
  // what blocks the owner: clearing it frees the owner even though the link remains.
  void Own(ZControl& o, ZControl& w) {
    w.OwnerOfWindow = &o;
    o.OwnedWindows.push_back(&w);
    w.Running = true;
  }

  testsupport::GuiModuleScope scope_;
  testsupport::RecordingWindowSystem* system_ = nullptr;
  ZControl owner;
  ZControl dialog;
  ZControl inner;
};

TEST_F(Windows, ARunningDialogBlocksItsOwnerAndComesForwardInstead) {
  Own(owner, dialog);
  EXPECT_FALSE(owner.IsInputAllowed());
  EXPECT_TRUE(dialog.IsInputAllowed());
  // Activation is passed on to the dialog, so the owner appears neither in the record nor with the
  // keyboard focus.
  owner.ActivateWindow();
  EXPECT_EQ(system_->activated, (std::vector<const ZControl*>{&dialog}));
  EXPECT_FALSE(owner.KeyboardFocus);
  dialog.ActivateWindow();
  EXPECT_EQ(system_->activated.back(), &dialog);
  EXPECT_TRUE(dialog.KeyboardFocus);

  // Files dropped on the blocked owner are ignored.
  owner.AcceptsFiles = true;
  // AcceptsFiles is on, so the refusal comes from the running dialog alone.
  EXPECT_FALSE(owner.DropFiles({ZString("/tmp/a.wav")}));
  dialog.Running = false;
  EXPECT_TRUE(owner.IsInputAllowed());
}

TEST_F(Windows, APopUpEndsWhenItLosesTheFocusUnlessItShowsARunningWindowOfItsOwn) {
  Own(owner, dialog);
  dialog.ClosesOnFocusLoss = true;
  Own(dialog, inner);
  ZControlEvent lost;
  lost.type = ZControlEvent::kFocus;
  lost.focusGained = false;
  // The dialog loses the focus while its own window runs, which leaves the result at 0. Once that
  // window has stopped, the same record ends the dialog with 2.
  dialog.DispatchEvent(lost);
  EXPECT_EQ(dialog.ModalResult, 0) << "its sub-menu runs";
  inner.Running = false;
  dialog.DispatchEvent(lost);
  EXPECT_EQ(dialog.ModalResult, 2);
}

TEST_F(Windows, BeforeTheWindowIsOnScreenAnEmptyOrHiddenControlMayTakeTheFocusAfterwardsNot) {
  // Never given bounds, so it is the empty one; the hidden one has a size but is not shown. Each
  // thus has one reason to be refused.
  auto* empty = new ZControl(&owner);
  auto* hidden = new ZControl(&owner);
  hidden->SetBounds(0, 0, 20, 20);
  hidden->Shown = false;
  auto* plain = new ZControl(&owner);
  plain->SetBounds(40, 0, 20, 20);
  owner.MarkLayoutDirty();
  owner.LinkFocusRing();
  EXPECT_TRUE(empty->CanFocus());
  EXPECT_TRUE(hidden->CanFocus());
  // Puts the window on screen as far as the recording system tells. Nothing about the controls
  // changes, so the answers below differ for this reason only.
  system_->visible.push_back(&owner);
  EXPECT_FALSE(empty->CanFocus());
  EXPECT_FALSE(hidden->CanFocus());
  EXPECT_TRUE(plain->CanFocus());
  // SetFocus obeys the same rule: on a control that cannot take the focus it does nothing.
  empty->SetFocus();
  EXPECT_EQ(owner.FocusControl, nullptr);
  plain->SetFocus();
  EXPECT_EQ(owner.FocusControl, plain);
  system_->visible.clear();
}

// A control that would take a drop, or not.
class DropTarget : public ZControl {
 public:
  DropTarget(ZControl* parent, bool accepts) : ZControl(parent), accepts_(accepts) {}
  // Asked while the drag moves, to choose the cursor; the drop itself is settled by AcceptDrop at
  // the release.
  bool CanAcceptDrop(ZControl*, const ZString&, ZPoint) override { return accepts_; }

 private:
  bool accepts_;
};

TEST_F(Windows, TheCursorShowsWhetherTheControlUnderTheMouseWouldTakeTheDrop) {
  auto* source = new ZControl(&owner);
  source->SetBounds(0, 0, 50, 50);
  auto* taking = new DropTarget(&owner, true);
  taking->SetBounds(100, 0, 50, 50);
  auto* refusing = new DropTarget(&owner, false);
  refusing->SetBounds(200, 0, 50, 50);
  owner.MarkLayoutDirty();
  owner.KeyboardFocus = true;
  owner.DispatchEvent(Mouse(ZControlEvent::kLeftDown, 10, 10));
  ZControl::StartDragDrop(source, ZString("item"));
  // Cleared after the drag began, so that only the cursors set by the two moves count.
  system_->cursors.clear();
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 120, 20));
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 220, 20));
  // Entering a control sets its cursor too: the numbers in turn.
  const auto shown = [&] {
    // Runs of the same number are folded into one: 14, 14, 15 becomes 14, 15.
    std::vector<int32_t> out;
    for (int32_t n : system_->cursors)
      if (out.empty() || out.back() != n) out.push_back(n);
    return out;
  };
  // 14 is shown over the control that would take the drop, 15 over the one that would not.
  EXPECT_EQ(shown(), (std::vector<int32_t>{14, 15}));
  owner.DispatchEvent(Mouse(ZControlEvent::kLeftUp, 220, 20));
  EXPECT_EQ(scope_.Gui().DragSource, nullptr);

  // Without a drag: the resize border's cursor on the window, the arrow on
  // a control.
  system_->cursors.clear();
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 297, 100));
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 297, 197));
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 120, 20));
  // The window is 300 x 200: x = 297 is in the right border and gives 12, (297, 197) is in the
  // lower right corner and gives 10, and a point on a control gives 0.
  EXPECT_EQ(shown(), (std::vector<int32_t>{12, 10, 0}));
}

TEST_F(Windows, TheResizeBorderAndTheCornerZone) {
  // At zoom 1 (no style): a border of 6 pixels, corners of 24.
  struct Case {
    ZPoint at;
    uint8_t edges;
  };
  // On a width of 300 the right border starts at 294, so 293 misses it at half height. Near a
  // corner both distances need only be within 24: (293, 10) gives right and top although neither
  // is within 6.
  const Case cases[] = {
      {{297, 100}, ZControl::kEdgeRight},  {{293, 100}, 0},
      {{293, 10}, ZControl::kEdgeRight | ZControl::kEdgeTop},
      {{293, 190}, ZControl::kEdgeRight | ZControl::kEdgeBottom},
      {{2, 100}, ZControl::kEdgeLeft},     {{150, 2}, ZControl::kEdgeTop},
      {{150, 100}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(owner.HitTestResizeBorder(c.at), c.edges) << c.at.x << "," << c.at.y;

  ZControlEvent press = Mouse(ZControlEvent::kLeftDown, 297, 100);
  EXPECT_EQ(owner.DispatchEvent(press), 1);
  EXPECT_EQ(owner.MoveResizeEdges, ZControl::kEdgeRight);
  EXPECT_TRUE(owner.MoveOrResizeInProgress);
  // From the press at 297 to 337 is 40 pixels, which the right edge adds to the width of 300. The
  // release then clears the edges.
  owner.DispatchEvent(Mouse(ZControlEvent::kMove, 337, 100));
  owner.DispatchEvent(Mouse(ZControlEvent::kLeftUp, 337, 100));
  EXPECT_EQ(owner.Width(), 340) << "40 pixels wider";
  EXPECT_EQ(owner.MoveResizeEdges, 0);

  // A border pixel under a child starts nothing.
  auto* child = new ZControl(&dialog);
  // The child covers x 280..299 over the full height, and with it the whole right border.
  child->SetBounds(280, 0, 20, 200);
  dialog.MarkLayoutDirty();
  EXPECT_EQ(dialog.HitTestResizeBorder({297, 100}), 0);

  // Hosted: no left or top edge, no move by the body.
  inner.Hosted = true;
  // Without the style's drag area a press on the body would start a move, so the hosted state
  // alone prevents it. The same press is sent again once the window is free.
  inner.DragAreaByStyle = false;
  EXPECT_EQ(inner.HitTestResizeBorder({2, 100}), 0);
  EXPECT_EQ(inner.HitTestResizeBorder({150, 2}), 0);
  EXPECT_EQ(inner.HitTestResizeBorder({297, 100}), ZControl::kEdgeRight);
  ZControlEvent body = Mouse(ZControlEvent::kLeftDown, 150, 100);
  inner.DispatchEvent(body);
  EXPECT_FALSE(inner.MoveTracking);
  inner.Hosted = false;
  inner.DispatchEvent(body);
  EXPECT_TRUE(inner.MoveTracking) << "a free window moves by its body without the style's drag area";
  inner.DispatchEvent(Mouse(ZControlEvent::kLeftUp, 150, 100));
  EXPECT_FALSE(inner.MoveTracking);

  // Maximised: neither.
  system_->maximized.push_back(&inner);
  EXPECT_EQ(inner.HitTestResizeBorder({297, 100}), 0);
  inner.DispatchEvent(body);
  EXPECT_FALSE(inner.MoveTracking);
}

TEST_F(Windows, MinimisingADialogOnARunningDialogMinimisesAllThree) {
  Own(owner, dialog);
  Own(dialog, inner);
  // Own() marks only the owned window as running, so the outermost one is set by hand.
  owner.Running = true;
  inner.MinimizeWindow();
  // The request climbs from the innermost window through each owner, in that order.
  EXPECT_EQ(system_->minimized, (std::vector<const ZControl*>{&inner, &dialog, &owner}));
  system_->minimized.clear();
  // One hosted owner on the way stops everything: not even the inner window is minimised.
  dialog.Hosted = true;
  inner.MinimizeWindow();
  EXPECT_TRUE(system_->minimized.empty()) << "a hosted owner is the host's";
}

// Uses no module or window system. Negative, unassigned and very large kinds, and a point outside
// the window, are all answered with 0.
TEST(ControlEvents, OddRecordsAreIgnored) {
  ZControl window;
  window.SetBounds(0, 0, 50, 50);
  for (int32_t kind : {-5, 20, 22, 1000}) {
    ZControlEvent e;
    e.type = kind;
    EXPECT_EQ(window.DispatchEvent(e), 0) << kind;
  }
  EXPECT_EQ(window.DispatchEvent(Mouse(ZControlEvent::kMove, -40, -7)), 0);
}

}  // namespace
}  // namespace control_event_routing_test
