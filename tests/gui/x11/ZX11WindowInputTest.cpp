// The X11 window procedure driven by real input through XTest: clicks and
// double clicks, the wheel, activation and click suppression, keys and
// characters with their modifiers, keys forwarded to a host, closing and
// focus loss. Timing rules run on the window system's test clock.
#include <algorithm>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gui/ZHostQuirks.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_window_input_test {

namespace {

// The time in milliseconds that the window system reads through InputTestClock. Tests set or
// advance it between inputs, so a limit such as 500 against 501 ms is met exactly however slow the
// machine runs. It outlives each test, so SetUp puts it back to 1000.
std::atomic<int64_t> gInputTestNow{1000};
int64_t InputTestClock() { return gInputTestNow.load(); }

// A copy of one event's fields, kept so that tests can compare them after OnEvent has returned.
// Expected values written with seven fields leave gained false and other null, and the defaulted
// comparison checks those two as well.
struct Seen {
  int32_t type;
  int32_t x;
  int32_t y;
  uint8_t modifiers;
  int32_t keyCode;
  char16_t character;
  int32_t value;
  bool gained = false;
  ZControl* other = nullptr;
  bool operator==(const Seen&) const = default;
};

// The input events' types (focus events, which activation brings, aside).
std::vector<int32_t> Types(const std::vector<Seen>& seen) {
  // The order and repeats are kept, so comparing the result with a literal list checks the
  // sequence and the number of events at once.
  std::vector<int32_t> out;
  for (const Seen& s : seen)
    if (s.type != ZControlEvent::kFocus) out.push_back(s.type);
  return out;
}

// The notices the routing adds around the input (focus and activation,
// which a click brings; enter and leave, which the hover and the
// capture's end bring).
bool IsRoutingNotice(int32_t type) {
  // kFocus is not among these: RecordingWindow still records it, because the focus test reads it,
  // and Types leaves it out for the others.
  return type == ZControlEvent::kFocusGot || type == ZControlEvent::kFocusLost ||
         type == ZControlEvent::kWindowActivated || type == ZControlEvent::kMouseEnter ||
         type == ZControlEvent::kMouseLeave;
}

// A window that records every event it is offered and takes the types
// listed.
class RecordingWindow : public ZControl {
 public:
  // Routing notices return before anything is recorded, so even a type listed in taken cannot
  // claim them. Everything else is recorded first and answered afterwards, so an event the window
  // declines still shows in seen.
  int32_t OnEvent(const ZControlEvent& e) override {
    if (IsRoutingNotice(e.type)) return 0;
    seen.push_back({e.type, e.x, e.y, e.modifiers, e.keyCode, e.character, e.value, e.focusGained, e.other});
    for (int32_t t : taken)
      if (t == e.type) return 1;
    return 0;
  }
  void CloseWindow() override {
    ++closes;
    ZControl::CloseWindow();
  }
  std::vector<Seen> seen;
  // Empty unless a test fills it, so by default the window declines every event. The key
  // forwarding cases depend on that, since only a key nobody takes may go on to the host.
  std::vector<int32_t> taken;
  int closes = 0;
};

// Two connections to the X server meet here: client_ injects the input and plays the other
// programs, while system_ receives on its own. The input helpers drain after injecting, so a test
// can read the recorded events straight after the call.
class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // All input here is injected through XTest, so a server without the extension fails at once
    // instead of in every later expectation.
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
    scope_.Module().InitGUI();
    // The tests use the X11 class itself, for its test clock and its Display, so any other window
    // system ends the setup here.
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    system_->UseClock(&InputTestClock);
    gInputTestNow = 1000;
    ZGuiSettings::PluginKeyboardInput = true;
  }
  void TearDown() override {
    // The pointer belongs to the server and stays where it is when the connection closes. This
    // spot lies outside every window these tests open, so the next test does not begin with the
    // pointer over its window.
    XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
    XSync(client_, False);
    XCloseDisplay(client_);
    // A process-wide value that the key forwarding test changes; cleared here so that no later
    // test inherits it.
    ZHostQuirkKeyMessages = 0;
  }

  // Created and registered (as the control framework does), shown, mapped
  // on the server, activated unless asked not to.
  void Open(ZControl& window, ZPoint at, bool activate = true, bool embedded = false, uint64_t host = 0) {
    window.SetBounds(0, 0, 200, 150);
    system_->CreateWindow(window, ZString("Input"), true, at, 200, 150, embedded);
    window.RegisterWindow();
    // The window is put into its host before it is shown. A host of 0 leaves it a free top-level
    // window, whatever the embedded flag says.
    if (host != 0) system_->EmbedInHostWindow(window, host);
    system_->ShowWindow(window);
    // Waits until the server has handled the requests sent so far, the mapping among them.
    // Activation comes after this because X refuses the input focus to a window that is not
    // viewable.
    XSync(system_->Display(), False);
    Drain();
    if (activate) window.ActivateWindow();
    Drain();
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(client_, button, down ? True : False, CurrentTime);
    // Draining after each half lets the window system handle the press before the release is even
    // sent.
    Drain();
  }
  void Click(unsigned button = 1) {
    Button(button, true);
    Button(button, false);
  }
  void Key(KeySym sym, bool down) {
    // XTest presses a physical key, so the symbol is first looked up in the keymap. The server
    // holds the key down until the matching release, even across tests, so each press needs one.
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), down ? True : False, CurrentTime);
    Drain();
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  // A spare keycode typing the KeySym (gone with the test's keymap change).
  KeyCode MapSpareKey(KeySym sym) {
    // The key one below the top of the server's keycode range is rewritten, so a second call
    // replaces the symbol of the first. Both shift levels get the same symbol, and the sync makes
    // sure the server knows it before the key is pressed.
    int low = 0;
    int high = 0;
    XDisplayKeycodes(client_, &low, &high);
    const KeyCode code = static_cast<KeyCode>(high - 1);
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(client_, code, 2, syms, 1);
    XSync(client_, False);
    Drain();  // our connection takes the MappingNotify
    return code;
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after ui_, so the module is built with the lock already held and torn down before the
  // lock is released.
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
};

TEST_F(WindowInputTest, AClickGivesDownAndUpWithTheModifierByte) {
  RecordingWindow window;
  Open(window, {100, 100});
  MoveTo(150, 160);
  window.seen.clear();
  Click();
  ASSERT_EQ(Types(window.seen), (std::vector<int32_t>{0, 3}));
  // The position is relative to the window: 150 - 100 = 50 and 160 - 100 = 60. The modifier byte
  // is the state after the event, so the press already counts its own button (0x01) and the
  // release no longer does (0x00).
  EXPECT_EQ(window.seen[0], (Seen{0, 50, 60, 0x01, 0, 0, 0}));
  EXPECT_EQ(window.seen[1], (Seen{3, 50, 60, 0x00, 0, 0, 0}));

  struct Case {
    unsigned button;
    KeySym held;
    int32_t down;
    int32_t up;
    uint8_t downModifiers;
  };
  const Case cases[] = {
      {3, NoSymbol, 1, 4, 0x04},
      {2, NoSymbol, 2, 5, 0x02},
      {1, XK_Control_L, 0, 3, 0x11},
      {1, XK_Shift_L, 0, 3, 0x41},
      {1, XK_Alt_L, 0, 3, 0x21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    gInputTestNow += 1000;  // no double click
    if (c.held != NoSymbol) Key(c.held, true);
    window.seen.clear();
    Click(c.button);
    if (c.held != NoSymbol) Key(c.held, false);
    // At least two, not exactly two: letting go of the held key can add its own event after the
    // click. The held key's press was cleared away, so the click is at indexes 0 and 1.
    ASSERT_GE(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0].type, c.down);
    EXPECT_EQ(window.seen[0].modifiers, c.downModifiers);
    EXPECT_EQ(window.seen[1].type, c.up);
    // The low four bits hold the buttons and the high four the held keys. With Control, 0x11 on
    // the press becomes 0x10 on the release.
    EXPECT_EQ(window.seen[1].modifiers, c.downModifiers & 0xF0);
  }
}

TEST_F(WindowInputTest, DoubleClicksComeWithinTimeAndDistanceAndAnUnhandledOneIsAPressAgain) {
  RecordingWindow window;
  Open(window, {100, 100});
  MoveTo(150, 150);
  struct Case {
    const char* name;
    int64_t later;  // ms after the first press
    int dx;
    std::vector<int32_t> second;  // the events of the second click
  };
  // Both limits are inclusive: 500 ms and 4 pixels still make a double click, 501 ms or 5 pixels
  // do not. Nobody takes type 6 here, so the ordinary press 0 follows it; a plain second click
  // gives just 0 and 3.
  const Case cases[] = {
      {"within 500 ms and 4 pixels", 500, 4, {6, 0, 3}},
      {"too late", 501, 0, {0, 3}},
      {"too far", 100, 5, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Far beyond the double-click time, so the first click of this case cannot pair with the last
    // click of the case before.
    gInputTestNow += 10000;
    MoveTo(150, 150);
    Click();
    gInputTestNow += c.later;
    MoveTo(150 + c.dx, 150);
    window.seen.clear();
    Click();
    std::vector<int32_t> types;
    for (const Seen& s : window.seen)
      if (s.type != 9) types.push_back(s.type);
    EXPECT_EQ(types, c.second);
  }
  // A handled double click is delivered once; a third press starts over.
  window.taken = {6};
  gInputTestNow += 10000;
  Click();
  gInputTestNow += 100;
  window.seen.clear();
  Click();
  gInputTestNow += 100;
  Click();
  // The second click gives 6 and 3, with no 0 because the window took the 6. The third comes only
  // 100 ms later yet gives a plain 0 and 3, so a finished double click does not pair with the next
  // press.
  EXPECT_EQ(Types(window.seen), (std::vector<int32_t>{6, 3, 0, 3}));
  // The right button's double click.
  window.taken.clear();
  gInputTestNow += 10000;
  Click(3);
  gInputTestNow += 100;
  window.seen.clear();
  Click(3);
  EXPECT_EQ(Types(window.seen), (std::vector<int32_t>{7, 1, 4}));
}

TEST_F(WindowInputTest, AWheelNotchIsOneHundredTwentyAtTheCursorAndTheHorizontalWheelIsDropped) {
  RecordingWindow window;
  Open(window, {100, 100});
  MoveTo(130, 140);
  window.seen.clear();
  // X reports the wheel as buttons: 4 and 5 are the vertical notches, 6 and 7 the horizontal ones.
  // Click sends a press and a release for each, so exactly two recorded events means one per
  // vertical notch and none for the release.
  Click(4);
  Click(5);
  Click(6);
  Click(7);
  ASSERT_EQ(window.seen.size(), 2u);
  EXPECT_EQ(window.seen[0], (Seen{10, 30, 40, 0, 0, 0, 120}));
  EXPECT_EQ(window.seen[1], (Seen{10, 30, 40, 0, 0, 0, -120}));
}

TEST_F(WindowInputTest, AWindowNeverActivatedDropsMovesUntilClicked) {
  RecordingWindow window;
  Open(window, {100, 100}, false);
  MoveTo(120, 120);
  MoveTo(125, 125);
  EXPECT_TRUE(window.seen.empty());
  EXPECT_FALSE(window.Activated);
  Click();
  EXPECT_TRUE(window.Activated);
  MoveTo(130, 130);
  std::vector<int32_t> types = Types(window.seen);
  // The two moves before the click are lost, but the click that activates the window is itself
  // delivered as 0 and 3, and the next move arrives as 9.
  EXPECT_EQ(types, (std::vector<int32_t>{0, 3, 9}));

  // One that activates on every mouse message takes the first move.
  RecordingWindow eager;
  eager.ActivatesOnEveryMouseMessage = true;
  // Placed at x 400, clear of the first window, which covers 100 to 299, so the move to 420 can
  // only concern this one.
  Open(eager, {400, 100}, false);
  MoveTo(420, 120);
  EXPECT_EQ(Types(eager.seen), (std::vector<int32_t>{9}));
  EXPECT_TRUE(eager.Activated);
}

TEST_F(WindowInputTest, AClickSoonAfterHidingAPopUpIsSwallowedAndAMoveIsNot) {
  RecordingWindow window;
  Open(window, {100, 100});
  ZControl popup;
  system_->CreateWindow(popup, ZString("Pop-up"), false, ZPoint{600, 600}, 50, 50, false);
  system_->ShowWindow(popup);
  // The pop-up is hidden at 5000 and clicks are swallowed for the 100 ms after that: one at 5099
  // is lost, one at 5100 goes through.
  gInputTestNow = 5000;
  system_->HideWindow(popup);
  MoveTo(150, 150);
  window.seen.clear();
  gInputTestNow = 5099;
  MoveTo(151, 150);
  Click();
  EXPECT_EQ(Types(window.seen), (std::vector<int32_t>{9})) << "the move delivered, the click swallowed";
  gInputTestNow = 5100;
  MoveTo(160, 150);  // away from the swallowed press: no double click
  window.seen.clear();
  Click();
  EXPECT_EQ(Types(window.seen), (std::vector<int32_t>{0, 3}));
  // Once the time has passed the end mark is back at 0, so no old suppression lingers.
  EXPECT_EQ(scope_.Gui().ClickSuppressionEndMs, 0u);
}

TEST_F(WindowInputTest, KeysGiveDownCharacterUpWithTheirModifiersAndCharactersAsUtf16Units) {
  RecordingWindow window;
  Open(window, {100, 100});
  MoveTo(150, 150);
  window.seen.clear();
  Tap(XK_a);
  ASSERT_EQ(window.seen.size(), 3u);
  // The key events carry the key code and no character; the character event between them carries
  // the character and no key code.
  EXPECT_EQ(window.seen[0], (Seen{13, 50, 50, 0, 0x41, 0, 0}));
  EXPECT_EQ(window.seen[1], (Seen{15, 50, 50, 0, 0, u'a', 0}));
  EXPECT_EQ(window.seen[2], (Seen{14, 50, 50, 0, 0x41, 0, 0}));

  struct Case {
    KeySym held;
    uint8_t modifiers;
    char16_t character;
  };
  // Control turns the letter into the control character 0x01, Alt leaves it as it is, and Shift
  // makes it a capital.
  const Case held[] = {{XK_Control_L, 0x10, 0x01}, {XK_Alt_L, 0x20, u'a'}, {XK_Shift_L, 0x40, u'A'}};
  for (const Case& c : held) {
    SCOPED_TRACE(c.modifiers);
    Key(c.held, true);
    window.seen.clear();
    Tap(XK_a);
    ASSERT_EQ(Types(window.seen), (std::vector<int32_t>{13, 15, 14}));
    Key(c.held, false);
    EXPECT_EQ(window.seen[0].modifiers, c.modifiers);
    EXPECT_EQ(window.seen[1].character, c.character);
  }

  struct Typed {
    KeySym sym;
    std::vector<char16_t> units;
  };
  // A keysym of 0x01000000 plus a code point stands for that Unicode character. 0x1F600 does not
  // fit one UTF-16 unit: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give 0xD83D and
  // lower ten bits 0x200 give 0xDE00. So one key press must bring two character events.
  const Typed typed[] = {{XK_eacute, {0xE9}}, {0x0101F600, {0xD83D, 0xDE00}}, {0x010020AC, {0x20AC}}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.sym);
    const KeyCode code = MapSpareKey(t.sym);
    window.seen.clear();
    XTestFakeKeyEvent(client_, code, True, CurrentTime);
    XTestFakeKeyEvent(client_, code, False, CurrentTime);
    Drain();
    std::vector<char16_t> units;
    for (const Seen& s : window.seen)
      if (s.type == 15) units.push_back(s.character);
    EXPECT_EQ(units, t.units);
  }
}

// The host's window tree: a top-level window with the plug-in's frame
// inside it; and a larger window of another client that must never get
// keys.
class Host {
 public:
  explicit Host(Display* client) : client_(client) {
    const Window root = DefaultRootWindow(client);
    top_ = XCreateSimpleWindow(client, root, 0, 0, 1015, 773, 0, 0, 0);
    frame_ = XCreateSimpleWindow(client, top_, 10, 40, 600, 400, 0, 0, 0);
    larger_ = XCreateSimpleWindow(client, root, 0, 0, 1200, 900, 0, 0, 0);
    // Count can only see keys for windows selected here.
    for (Window w : {top_, larger_}) XSelectInput(client, w, KeyPressMask | KeyReleaseMask);
    XMapWindow(client, larger_);
    XMapWindow(client, top_);
    XMapWindow(client, frame_);
    XSync(client, False);
  }
  ~Host() {
    XDestroyWindow(client_, larger_);
    // Destroying a window destroys its children on the server too, so frame_ needs no call of its
    // own.
    XDestroyWindow(client_, top_);
    XSync(client_, False);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  Window Frame() const { return frame_; }
  // The key presses each window got: keycodes.
  void Count(std::vector<int>& top, std::vector<int>& larger) {
    // Appends to both lists without clearing them, and takes every other waiting event off the
    // connection as well.
    XSync(client_, False);
    while (XPending(client_) > 0) {
      XEvent e;
      XNextEvent(client_, &e);
      if (e.type != KeyPress) continue;
      if (e.xkey.window == top_) top.push_back(e.xkey.keycode);
      if (e.xkey.window == larger_) larger.push_back(e.xkey.keycode);
    }
  }

 private:
  Display* client_;
  Window top_ = 0;
  Window frame_ = 0;
  Window larger_ = 0;
};

TEST_F(WindowInputTest, AKeyNobodyTakesGoesOnlyToTheHostsTopLevelWindowOnce) {
  struct Case {
    const char* name;
    bool embedded;
    bool forward;
    uint8_t quirk;
    bool reaches;
  };
  // A key reaches the host only if the window is embedded, forwarding is on and the quirk is 0.
  // Each later case changes just one of the three.
  const Case cases[] = {
      {"embedded", true, true, 0, true},
      {"forwarding off", true, false, 0, false},
      {"the host's quirk", true, true, 1, false},
      {"a free window", false, true, 0, false},
  };
  const int keycode = XKeysymToKeycode(client_, XK_a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(client_);
    ZGuiSettings::ForwardPluginKeyboardInput = c.forward;
    ZHostQuirkKeyMessages = c.quirk;
    RecordingWindow window;
    Open(window, {700, 500}, true, c.embedded, c.embedded ? host.Frame() : 0);
    std::vector<int> top;
    std::vector<int> larger;
    // Throws away whatever reached the host's windows while the window was being opened, so only
    // the tap below is counted.
    host.Count(top, larger);
    top.clear();
    larger.clear();
    Tap(XK_a);
    host.Count(top, larger);
    EXPECT_EQ(Types(window.seen), (std::vector<int32_t>{13, 15, 14})) << "offered to the controls first";
    // The list must hold exactly one press, so a key forwarded twice fails as well as one that is
    // missing.
    EXPECT_EQ(top, c.reaches ? std::vector<int>{keycode} : std::vector<int>{});
    EXPECT_TRUE(larger.empty());
    // Done while the host still exists: its destructor destroys the top-level window, and an
    // embedded window would go with it.
    system_->DestroyWindow(window);
  }
  ZGuiSettings::ForwardPluginKeyboardInput = true;
}

TEST_F(WindowInputTest, TheWindowManagersCloseEndsAModalLoopAndClosesAPlainWindow) {
  const auto sendClose = [&](Window target) { testsupport::SendX11Close(client_, target); };
  RecordingWindow plain;
  Open(plain, {100, 100});
  sendClose(static_cast<Window>(system_->GetNativeWindow(plain)));
  Drain();
  EXPECT_EQ(plain.closes, 1);
  // Closing hides; the platform window goes when the window is
  // unregistered.
  EXPECT_FALSE(system_->IsWindowVisible(plain)) << "closed";
  EXPECT_NE(system_->GetNativeWindow(plain), 0u);

  RecordingWindow modal;
  Open(modal, {100, 100});
  modal.Modal = true;
  sendClose(static_cast<Window>(system_->GetNativeWindow(modal)));
  // Not a Drain, which would handle the close before the loop starts. The request has to be still
  // waiting when ModalLoop runs, since it is what makes the loop return.
  XSync(system_->Display(), False);
  system_->ModalLoop(modal);  // returns: the close ended it
  EXPECT_EQ(modal.ModalResult, 0);
  // For a modal window the request only ends the loop: CloseWindow is not called and the platform
  // window remains.
  EXPECT_EQ(modal.closes, 0);
  EXPECT_NE(system_->GetNativeWindow(modal), 0u);
}

TEST_F(WindowInputTest, FocusComesAndGoesAndAModalWindowIgnoresAnEarlyLoss) {
  RecordingWindow other;
  Open(other, {500, 100});
  RecordingWindow modal;
  modal.Modal = true;
  modal.ClosesOnFocusLoss = true;
  Open(modal, {100, 100});
  const auto focusEvents = [](const RecordingWindow& w) {
    std::vector<bool> out;
    for (const Seen& s : w.seen)
      if (s.type == 18) out.push_back(s.gained);
    return out;
  };
  EXPECT_EQ(focusEvents(modal), std::vector<bool>{true}) << "gained on activation";
  EXPECT_TRUE(modal.KeyboardFocus);

  struct Case {
    int64_t afterStart;
    bool lost;
  };
  // A loss within 100 ms of the modal start is ignored: 99 ms is still early, 100 ms counts.
  const Case cases[] = {{99, false}, {100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterStart);
    // Each case moves the server's focus to the other window, even when the modal window ignores
    // it, so it is given back before the next one.
    XSetInputFocus(client_, static_cast<Window>(system_->GetNativeWindow(modal)), RevertToParent, CurrentTime);
    Drain();
    modal.seen.clear();
    system_->ModalStartMs = 20000;
    gInputTestNow = 20000 + c.afterStart;
    XSetInputFocus(client_, static_cast<Window>(system_->GetNativeWindow(other)), RevertToParent, CurrentTime);
    Drain();
    EXPECT_EQ(focusEvents(modal), c.lost ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(modal.KeyboardFocus, !c.lost);
    if (c.lost) {
      EXPECT_EQ(modal.seen.back().other, &other) << "the framework window that took the focus";
    }
  }
}

TEST_F(WindowInputTest, AClickIntoTheOwnerOfARunningDialogBringsTheDialogForwardAndIsLost) {
  RecordingWindow owner;
  Open(owner, {100, 100});
  RecordingWindow dialog;
  Open(dialog, {500, 100});
  // No modal loop runs here; the links in both directions and the Running flag are set by hand to
  // put the two windows in that state.
  dialog.OwnerOfWindow = &owner;
  owner.OwnedWindows.push_back(&dialog);
  dialog.Running = true;
  owner.seen.clear();
  const ZRect at = system_->GetWindowRect(owner);
  MoveTo(at.left + 50, at.top + 50);
  Click();
  const std::vector<int32_t> types = Types(owner.seen);
  // Only the button events must be missing; moves over the owner are not checked.
  EXPECT_EQ(std::count(types.begin(), types.end(), ZControlEvent::kLeftDown), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), ZControlEvent::kLeftUp), 0);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(client_, &focus, &revert);
  EXPECT_EQ(focus, static_cast<Window>(system_->GetNativeWindow(dialog)));
  // The dialog is declared later and so destroyed first. The links are cleared while both windows
  // exist, so neither keeps a pointer to a dead one.
  dialog.Running = false;
  owner.OwnedWindows.clear();
  dialog.OwnerOfWindow = nullptr;
}

// A child that counts its posted left clicks.
class ClickedChild : public ZControl {
 public:
  explicit ClickedChild(ZControl* parent) : ZControl(parent) { LeftClicked.AddListener(this, &ClickedChild::On); }
  // Runs when the posted notice is executed, not during the release, so clicks stays 0 until then.
  void On(ZControlNotice*) { ++clicks; }
  int clicks = 0;
};

// The routing with real input: a window of two children at (20, 20) and
// (100, 20), 40 x 30 each, placed where its platform window is.
class RoutedInputTest : public WindowInputTest {
 protected:
  void OpenRouted() {
    first_ = new ClickedChild(&window_);
    second_ = new ClickedChild(&window_);
    Open(window_, ZPoint{300, 200});
    const ZRect at = system_->GetWindowRect(window_);
    origin_ = ZPoint{at.left, at.top};
    // Takes the place the platform really gave the window, so that the control's own idea of its
    // position agrees with the root coordinates the tests move to.
    window_.WindowPosition = origin_;
    first_->SetBounds(20, 20, 40, 30);
    second_->SetBounds(100, 20, 40, 30);
    // No layouts: the window keeps its place and is resizable both ways
    // (the pass would find it fixed at its children's extent).
    window_.CentreOnScreen = false;
    window_.AutodetectResizableDirections = false;
    window_.AutoSaveState = false;
    window_.LayoutActive = true;
    window_.MarkLayoutDirty();
    // Comes after both children exist; Tab then goes from the first to the second.
    window_.LinkFocusRing();
  }
  // A member of the derived fixture, so it is destroyed before the GUI module in the base.
  ZControl window_;
  ClickedChild* first_ = nullptr;
  ClickedChild* second_ = nullptr;
  ZPoint origin_;
};

TEST_F(RoutedInputTest, ARealClickOnAChildClicksItOnceAndARealTabMovesTheFocus) {
  OpenRouted();
  // The GUI tick runs the deferred notices when it is due, in any pump;
  // on a loaded machine one falls between the release and the count. Held
  // still, the click stays pending until the test runs it.
  scope_.Gui().Stop();
  MoveTo(origin_.x + 30, origin_.y + 30);
  Click();
  // Exactly one notice waits after the release, and none has run yet.
  EXPECT_EQ(first_->LeftClicked.PendingCount(), 1);
  first_->LeftClicked.ExecutePendingEvent();
  EXPECT_EQ(first_->clicks, 1);
  EXPECT_EQ(second_->clicks, 0);
  EXPECT_EQ(window_.FocusControl, first_) << "the press took the focus";
  Tap(XK_Tab);
  EXPECT_EQ(window_.FocusControl, second_);
}

TEST_F(RoutedInputTest, DraggingTheRightBorderByFortyPixelsWidensTheWindowByForty) {
  OpenRouted();
  // The window spans x 0 to 199, so 197 is on its right border, and y 100 is below the children,
  // which end at 49.
  MoveTo(origin_.x + 197, origin_.y + 100);
  Button(1, true);
  EXPECT_EQ(window_.MoveResizeEdges, ZControl::kEdgeRight);
  // Two steps, 20 and then 40 pixels from the press. The width must follow the distance from the
  // press, 200 + 40 = 240; adding up the steps' distances would give 260.
  MoveTo(origin_.x + 217, origin_.y + 100);
  MoveTo(origin_.x + 237, origin_.y + 100);
  Button(1, false);
  EXPECT_EQ(window_.MoveResizeEdges, 0);
  EXPECT_EQ(window_.Width(), 240);
  EXPECT_EQ(window_.Height(), 150);
  const ZRect now = system_->GetWindowRect(window_);
  // The rectangle's right edge is inclusive, hence the + 1.
  EXPECT_EQ(now.right - now.left + 1, 240);
  EXPECT_EQ(now.left, origin_.x) << "the left edge stays";
}

}  // namespace

}  // namespace x11_window_input_test
