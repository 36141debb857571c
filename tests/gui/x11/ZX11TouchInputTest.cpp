// Touches and pens: pointer messages as the window system makes them from
// XInput2 (Xvfb has no touch device, so the cases hand them in directly,
// and the translation is shown on constructed XInput2 events) become the
// mouse events of the control each finger first touched. A pen is a real
// device of the server: a master pointer of its own whose test device
// ("... stylus XTEST pointer") another client moves.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11TouchEvents.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZMissingPackage.h"

namespace x11_touch_input_test {

namespace {

// Checks multi-touch and pen handling by comparing an ordered log of control events with
// hand-written lists. A fixture opens one window split into two recording controls, and the window
// and both controls append to the same log, so the order across controls is tested too. Time comes
// from a clock that only the tests advance, which makes the limits for double clicks and second
// fingers exact. The fixture's helpers feed pointer messages straight into the window system; the
// plain tests call the translation functions on structs filled in by hand and need no display. The
// last test sends real server events through a second connection and has to pump the message queue
// to see them.
std::atomic<int64_t> gTouchTestNow{100000};
// A free function because the window system is given its address as the clock. The value is not
// reset between tests; it only moves forward.
int64_t TouchTestClock() { return gTouchTestNow.load(); }

// One logged event. touch is 0 for the real mouse and counts from 1 for fingers and pens, so
// comparing it also shows which path an event took. Equality covers every field, the receiving
// control included.
struct Seen {
  const ZControl* who;
  int32_t type;
  int32_t x;
  int32_t y;
  int32_t touch;
  bool operator==(const Seen&) const = default;
};

// Used by gtest for failure messages. The receiving control is not printed, so two entries that
// differ only in who read the same.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{type " << s.type << " at (" << s.x << ", " << s.y << "), touch " << s.touch << "}";
}

// A control that logs what it is sent and takes it, except the types it is
// told to refuse.
class Recorder : public ZControl {
 public:
  // The log is kept by reference, so it must outlive the control; the fixture declares log_ before
  // window_ for that.
  Recorder(ZControl* parent, std::vector<Seen>& log) : ZControl(parent), log_(log) {}
  int32_t OnEvent(const ZControlEvent& e) override {
    // Logged before the callback and the refusal check, so a refused event still appears in the
    // log.
    log_.push_back({this, e.type, e.x, e.y, e.touch});
    if (onEvent) onEvent();
    // Returning 0 tells the sender that the event was not handled, which makes it try the next
    // receiver or another event type.
    for (int32_t refused : refuses)
      if (refused == e.type) return 0;
    return 1;
  }
  std::vector<int32_t> refuses;
  std::function<void()> onEvent;

 private:
  std::vector<Seen>& log_;
};

// Holds a 320 by 240 window whose left half is left_ (x 0 to 159) and right half right_ (x 160 to
// 319). Tests give client points and choose the receiver by x alone: 50 is left_, 190 is right_.
class TouchInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window system is asked for only after the GUI is initialised.
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    // Installed before any window exists, so every time the tests depend on comes from the
    // hand-moved clock.
    system_->UseClock(&TouchTestClock);
    ZGuiSettings::OpenGLMode = 0;
    window_ = std::make_unique<Recorder>(nullptr, log_);
    window_->SetModule(&scope_.Module());
    window_->SetBounds(0, 0, 320, 240);
    left_ = new Recorder(window_.get(), log_);
    left_->SetBounds(0, 0, 160, 240);
    right_ = new Recorder(window_.get(), log_);
    right_->SetBounds(160, 0, 160, 240);
    system_->CreateWindow(*window_, ZString("Touch"), true, ZPoint{40, 30}, 320, 240, false);
    system_->ShowWindow(*window_);
    // Waits until the server has worked through the create and show requests, so that the
    // rectangle read next is the settled one.
    XSync(system_->Display(), False);
    // The position is read back rather than taken as the requested (40, 30). All later client
    // points are converted with it.
    const ZRect at = system_->GetWindowRect(*window_);
    origin_ = ZPoint{at.left, at.top};
  }
  void TearDown() override {
    // The window goes while the test clock is still in place; only then is the clock given back.
    window_.reset();
    system_->UseClock(nullptr);
  }
  // A pointer message at a client point of the window, some milliseconds
  // after the last one.
  int32_t Pointer(uint32_t message, int64_t id, uint64_t flags, ZPoint client, int64_t afterMs = 10) {
    // Time moves before the message is handled, so afterMs is the gap between the previous message
    // and this one.
    gTouchTestNow += afterMs;
    // Pointer messages carry screen coordinates, hence the window's origin is added. The id is
    // ORed with the flags and must fit the low 16 bits.
    const int64_t lParam = ZWindowSystem::PointerPoint(ZPoint{client.x + origin_.x, client.y + origin_.y});
    return system_->HandlePointerMessage(message, static_cast<uint64_t>(id) | flags, lParam, *window_);
  }
  // A press that touches the surface. Leaving out kPointerInContact, as the hovering case does by
  // calling Pointer directly, makes it a pen in the air.
  int32_t Down(int64_t id, ZPoint at, int64_t afterMs = 10, uint64_t button = ZWindowSystem::kPointerFirstButton) {
    return Pointer(ZWindowSystem::kPointerDownMessage, id, ZWindowSystem::kPointerInContact | button, at, afterMs);
  }
  // A lifting has no kPointerInContact but still names its button, which decides between a left
  // and a right release.
  int32_t Up(int64_t id, ZPoint at, int64_t afterMs = 10, uint64_t button = ZWindowSystem::kPointerFirstButton) {
    return Pointer(ZWindowSystem::kPointerUpMessage, id, button, at, afterMs);
  }
  ZX11WindowData& Record() {
    return *static_cast<ZX11WindowData*>(window_->PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
  }
  // Counts the fingers the window still tracks; an id of -1 marks a free slot. Tests use it to
  // show that a slot was given back even where no event was sent.
  int32_t HeldSlots() {
    int32_t held = 0;
    for (const int64_t id : Record().TouchIds) held += id != -1;
    return held;
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after the guard, so it is destroyed first and the GUI comes down with the lock still
  // held.
  testsupport::GuiModuleScope scope_;
  ZX11WindowSystem* system_ = nullptr;
  std::vector<Seen> log_;
  std::unique_ptr<Recorder> window_;
  Recorder* left_ = nullptr;
  Recorder* right_ = nullptr;
  ZPoint origin_;
};

// The second finger lands 140 pixels across and 10 down, about 140.4 away, after 150 ms: inside
// both limits. The left press is then ended and a right press begun, both sent to the control
// under the second finger but at the first finger's point. The right release goes to the first
// finger's control when that finger lifts. Adding 1 to a left-button type gives the right-button
// one.
TEST_F(TouchInputTest, ASecondFingerBesideTheFirstMakesItsPressARightClick) {
  EXPECT_EQ(Down(1, {50, 50}), 1);
  EXPECT_EQ(system_->GetCursorPos(*window_), (ZPoint{50, 50})) << "the mouse went to the first finger";
  // Within 200 ms and 150 pixels, on the other control.
  EXPECT_EQ(Down(2, {190, 60}, 150), 1);
  EXPECT_EQ(Up(1, {50, 50}), 1);
  EXPECT_EQ(Up(2, {190, 60}), 0) << "the second finger sends nothing more";
  const std::vector<Seen> expected = {
      {left_, ZControlEvent::kLeftDown, 50, 50, 1},
      {right_, ZControlEvent::kLeftUp, 50, 50, 2},
      {right_, ZControlEvent::kLeftDown + 1, 50, 50, 2},
      {left_, ZControlEvent::kLeftUp + 1, 50, 50, 1},
  };
  EXPECT_EQ(log_, expected);
  // The second finger's lifting returned 0, yet its slot is free as well.
  EXPECT_EQ(HeldSlots(), 0);

  // Too late (200 ms) or too far (150 pixels): two plain fingers.
  for (const auto& [after, at] : {std::pair{int64_t{200}, ZPoint{190, 60}}, std::pair{int64_t{100}, ZPoint{200, 50}}}) {
    // Both cases sit exactly on a limit, 200 ms or 150 pixels (200 - 50), which shows that the
    // limits themselves are already outside.
    SCOPED_TRACE(after);
    log_.clear();
    // A second of pause keeps this tap from pairing with the one of the round before.
    Down(1, {50, 50}, 1000);
    Down(2, at, after);
    Up(2, at);
    Up(1, {50, 50});
    // Fatal on a wrong size, since the entries are indexed below.
    ASSERT_EQ(log_.size(), 4u);
    EXPECT_EQ(log_[1], (Seen{right_, ZControlEvent::kLeftDown, at.x, at.y, 2}));
    EXPECT_EQ(log_[3], (Seen{left_, ZControlEvent::kLeftUp, 50, 50, 1}));
  }
}

// The second tap is 5 pixels right and 2 down of the first and comes 300 ms after its lifting. It
// has a different pointer id, so the pairing rests on time and place. Both taps are touch 1
// because the first slot is free again by then.
TEST_F(TouchInputTest, TwoTapsCloseInTimeAndPlaceAreADoubleClickAndAnUnhandledOneAPressAgain) {
  Down(1, {50, 50});
  Up(1, {50, 50});
  EXPECT_EQ(Down(2, {55, 52}, 300), 1);
  Up(2, {55, 52});
  const std::vector<Seen> taken = {
      {left_, ZControlEvent::kLeftDown, 50, 50, 1},
      {left_, ZControlEvent::kLeftUp, 50, 50, 1},
      {left_, ZControlEvent::kLeftDoubleClick, 55, 52, 1},
      {left_, ZControlEvent::kLeftUp, 55, 52, 1},
  };
  EXPECT_EQ(log_, taken);

  // Refused: the window's routing has it too, then it is a press.
  log_.clear();
  // Both controls must refuse. The double click goes to left_ directly, then through the window's
  // routing to left_ again and to window_; only after these three refusals does the plain press
  // follow.
  left_->refuses = {ZControlEvent::kLeftDoubleClick};
  window_->refuses = {ZControlEvent::kLeftDoubleClick};
  Down(3, {50, 50}, 1000);
  Up(3, {50, 50});
  Down(4, {55, 52}, 300);
  const std::vector<Seen> refused = {
      {left_, ZControlEvent::kLeftDown, 50, 50, 1},
      {left_, ZControlEvent::kLeftUp, 50, 50, 1},
      {left_, ZControlEvent::kLeftDoubleClick, 55, 52, 1},
      {left_, ZControlEvent::kLeftDoubleClick, 55, 52, 1},
      {window_.get(), ZControlEvent::kLeftDoubleClick, 55, 52, 1},
      {left_, ZControlEvent::kLeftDown, 55, 52, 1},
  };
  EXPECT_EQ(log_, refused);
  // Lifted after the comparison, so its release is not in the expected list; it frees the slot for
  // the cases below.
  Up(4, {55, 52});

  // No double click after 400 ms, beyond 16 pixels, or for a third tap.
  struct Case {
    const char* name;
    int64_t after;
    ZPoint second;
  };
  // Again the exact limits: 400 ms after the lifting, and 66 - 50 = 16 pixels, each give a second
  // plain press.
  for (const Case& c : {Case{"400 ms", 400, {55, 52}}, Case{"16 pixels", 300, {66, 50}}}) {
    SCOPED_TRACE(c.name);
    log_.clear();
    Down(5, {50, 50}, 1000);
    Up(5, {50, 50});
    Down(6, c.second, c.after);
    Up(6, c.second);
    ASSERT_EQ(log_.size(), 4u);
    EXPECT_EQ(log_[2].type, ZControlEvent::kLeftDown);
  }
}

TEST_F(TouchInputTest, PensAndHoveringAndTheSixteenthFinger) {
  // The barrel button is the right button.
  Down(7, {200, 100}, 10, ZWindowSystem::kPointerSecondButton);
  Pointer(ZWindowSystem::kPointerUpdateMessage, 7, ZWindowSystem::kPointerInContact | ZWindowSystem::kPointerSecondButton,
          {210, 110});
  Up(7, {210, 110}, 10, ZWindowSystem::kPointerSecondButton);
  const std::vector<Seen> pen = {
      {right_, ZControlEvent::kLeftDown + 1, 200, 100, 1},
      {right_, ZControlEvent::kMove, 210, 110, 1},
      {right_, ZControlEvent::kLeftUp + 1, 210, 110, 1},
  };
  EXPECT_EQ(log_, pen);

  // A pen above the screen: nothing, though its lifting is still taken.
  log_.clear();
  // Without kPointerInContact the press and the update return 0, log nothing and take no slot.
  EXPECT_EQ(Pointer(ZWindowSystem::kPointerDownMessage, 8, ZWindowSystem::kPointerFirstButton, {20, 20}, 1000), 0);
  EXPECT_EQ(Pointer(ZWindowSystem::kPointerUpdateMessage, 8, ZWindowSystem::kPointerFirstButton, {22, 20}), 0);
  EXPECT_EQ(HeldSlots(), 0);
  EXPECT_EQ(Up(8, {22, 20}), 0);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(HeldSlots(), 0);

  // Fifteen fingers whose lifting never came: the sixteenth frees them all
  // and takes the first slot.
  for (int64_t id = 1; id <= 15; ++id) Down(id, {static_cast<int32_t>(id * 20), 10}, 1000);
  // The presses came a second apart, too far for a right click or a double click, so each finger
  // simply took one of the 15 slots.
  EXPECT_EQ(HeldSlots(), 15);
  log_.clear();
  Down(16, {300, 200}, 1000);
  ASSERT_EQ(log_.size(), 1u);
  // The touch number is the slot's index plus 1, so slot 0, now holding id 16, reports touch 1.
  EXPECT_EQ(log_[0].touch, 1);
  EXPECT_EQ(HeldSlots(), 1);
  EXPECT_EQ(Record().TouchIds[0], 16);
  // Finger 3 was dropped with the others and is no longer found.
  EXPECT_EQ(Record().FindTouchSlot(3, false), -1);
}

TEST_F(TouchInputTest, NoWarpingWhileATouchIsHandledAndNoTouchSoonAfterHiding) {
  std::vector<bool> warped;
  // Runs inside the control's event handler, while the touch message is still being handled. It is
  // called once for the press and once for the release, hence the two refusals expected below.
  left_->onEvent = [&] { warped.push_back(system_->SetCursorPos(*window_, ZPoint{5, 5})); };
  Down(1, {50, 50});
  Up(1, {50, 50});
  EXPECT_EQ(warped, (std::vector<bool>{false, false}));
  EXPECT_TRUE(system_->SetCursorPos(*window_, ZPoint{5, 5})) << "allowed again";
  EXPECT_EQ(system_->GetCursorPos(*window_), (ZPoint{5, 5}));
  // Stops later touches from moving the mouse; the callback also holds a reference to the local
  // warped.
  left_->onEvent = nullptr;

  ZControl popup;
  system_->CreateWindow(popup, ZString("Pop-up"), false, ZPoint{0, 0}, 20, 20, false);
  system_->ShowWindow(popup);
  log_.clear();
  // Separates the hiding from the earlier tap, so that a swallowed touch can only come from the
  // hiding.
  gTouchTestNow += 1000;
  system_->HideWindow(popup);
  // This press comes 50 ms after the hiding. The next accepted one comes 50 + 10 + 100 = 160 ms
  // after it, so the suppression ends somewhere between the two.
  EXPECT_EQ(Down(2, {50, 50}, 50), 0) << "swallowed";
  EXPECT_TRUE(log_.empty());
  Up(2, {50, 50});
  EXPECT_EQ(Down(3, {50, 50}, 100), 1) << "the suppression is over";
}

// A touch becomes a first-button pointer, in contact until XI_TouchEnd. The id keeps its low 16
// bits (0x12345 gives 0x2345) and the root position is rounded to the nearest pixel: 700.6 to 701
// and -3.2 to -3, so negative coordinates must survive the packing.
TEST(X11TouchEvents, XInputTouchesBecomePointerMessages) {
  struct Case {
    int evtype;
    uint32_t message;
    uint64_t flags;
  };
  const Case cases[] = {
      {XI_TouchBegin, ZWindowSystem::kPointerDownMessage,
       ZWindowSystem::kPointerInContact | ZWindowSystem::kPointerFirstButton},
      {XI_TouchUpdate, ZWindowSystem::kPointerUpdateMessage,
       ZWindowSystem::kPointerInContact | ZWindowSystem::kPointerFirstButton},
      {XI_TouchEnd, ZWindowSystem::kPointerUpMessage, ZWindowSystem::kPointerFirstButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evtype);
    XIDeviceEvent event{};
    event.type = GenericEvent;
    event.evtype = c.evtype;
    event.detail = 0x12345;  // the touch id: its low 16 bits
    event.root_x = 700.6;
    event.root_y = -3.2;
    ZWindowMessage message;
    ASSERT_TRUE(zx11::PointerMessageOfTouch(event, message));
    EXPECT_EQ(message.message, c.message);
    EXPECT_EQ(static_cast<uint64_t>(message.wParam), c.flags | 0x2345u);
    EXPECT_EQ(message.lParam, ZWindowSystem::PointerPoint(ZPoint{701, -3}));
  }
  // Motion is not a touch event; the translation declines it by returning false.
  XIDeviceEvent motion{};
  motion.evtype = XI_Motion;
  ZWindowMessage none;
  EXPECT_FALSE(zx11::PointerMessageOfTouch(motion, none));
}

TEST_F(TouchInputTest, WindowsSelectTheServersTouchesWhenItOffersThem) {
  Display* display = system_->Display();
  int opcode = 0;
  int event = 0;
  int error = 0;
  // The version is passed in as the one wanted and comes back as the one the server supports, so
  // both must be set before the query.
  int major = 2;
  int minor = 2;
  const bool offered = XQueryExtension(display, "XInputExtension", &opcode, &event, &error) &&
                       XIQueryVersion(display, &major, &minor) == Success && (major > 2 || minor >= 2);
  EXPECT_EQ(system_->TouchEventsAvailable(), offered);
  if (!offered) SOLMERION_SKIP_WITHOUT_PACKAGE("xvfb", "the X server offers no XInput 2.2");
  int count = 0;
  // The server reports the selections of the asking client only, so this has to use the window
  // system's own connection.
  XIEventMask* masks = XIGetSelectedEvents(display, static_cast<Window>(Record().Window), &count);
  ASSERT_NE(masks, nullptr);
  bool touches = false;
  // The mask may be shorter than the bits tested. XI_TouchEnd is 20 and lies in byte 20 / 8 = 2,
  // so at least 3 bytes are needed before XIMaskIsSet may read them.
  for (int i = 0; i < count; ++i)
    if (masks[i].deviceid == XIAllMasterDevices && masks[i].mask_len > XI_TouchEnd / 8)
      touches = XIMaskIsSet(masks[i].mask, XI_TouchBegin) && XIMaskIsSet(masks[i].mask, XI_TouchUpdate) &&
                XIMaskIsSet(masks[i].mask, XI_TouchEnd);
  XFree(masks);
  EXPECT_TRUE(touches);
}

// Button 1 is the tip and decides contact; buttons 2 and 3 are the barrel and turn the flag into
// the second button. Only the tip gives down and up messages, so a barrel press or release is an
// update.
TEST(X11TouchEvents, PenEventsBecomePointerMessagesByTipAndBarrel) {
  struct Case {
    int evtype;
    int detail;
    std::vector<int> held;  // before the event
    uint32_t message;
    uint64_t flags;
  };
  using W = ZWindowSystem;
  // XInput2 reports the buttons as they were before the event, so the translation has to apply the
  // event itself. Releasing 2 with {1, 2} held leaves the tip alone and gives the first button;
  // with {1, 2, 3} held, 3 is still down and the second button stays.
  const Case cases[] = {
      {XI_ButtonPress, 1, {}, W::kPointerDownMessage, W::kPointerInContact | W::kPointerFirstButton},
      {XI_ButtonPress, 1, {2}, W::kPointerDownMessage, W::kPointerInContact | W::kPointerSecondButton},
      {XI_Motion, 0, {1}, W::kPointerUpdateMessage, W::kPointerInContact | W::kPointerFirstButton},
      {XI_Motion, 0, {}, W::kPointerUpdateMessage, W::kPointerFirstButton},  // hovering
      {XI_Motion, 0, {1, 3}, W::kPointerUpdateMessage, W::kPointerInContact | W::kPointerSecondButton},
      {XI_ButtonPress, 3, {}, W::kPointerUpdateMessage, W::kPointerSecondButton},
      {XI_ButtonRelease, 2, {1, 2}, W::kPointerUpdateMessage, W::kPointerInContact | W::kPointerFirstButton},
      {XI_ButtonRelease, 2, {1, 2, 3}, W::kPointerUpdateMessage, W::kPointerInContact | W::kPointerSecondButton},
      {XI_ButtonRelease, 1, {1}, W::kPointerUpMessage, W::kPointerFirstButton},
      {XI_ButtonRelease, 1, {1, 2}, W::kPointerUpMessage, W::kPointerSecondButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.evtype << " " << c.detail << " held " << c.held.size());
    // Four bytes cover buttons 0 to 31. The event only points at this array, so both live in the
    // same loop pass.
    unsigned char bits[4] = {};
    for (const int b : c.held) XISetMask(bits, b);
    XIDeviceEvent event{};
    event.evtype = c.evtype;
    event.detail = c.detail;
    // The pointer id is 0xFF00 with the device's low byte: 0x11A gives 0xFF1A. The position is
    // rounded, 12.5 up to 13 and 40.4 down to 40.
    event.deviceid = 0x11A;  // its low byte goes into the pointer id
    event.buttons = XIButtonState{sizeof bits, bits};
    event.root_x = 12.5;
    event.root_y = 40.4;
    ZWindowMessage message;
    ASSERT_TRUE(zx11::PointerMessageOfPen(event, message));
    EXPECT_EQ(message.message, c.message);
    EXPECT_EQ(static_cast<uint64_t>(message.wParam), c.flags | 0xFF1Au);
    EXPECT_EQ(message.lParam, ZWindowSystem::PointerPoint(ZPoint{13, 40}));
  }
  for (const int evtype : {XI_ButtonPress, XI_ButtonRelease}) {
    XIDeviceEvent wheel{};
    wheel.evtype = evtype;
    wheel.detail = 4;
    ZWindowMessage none;
    EXPECT_FALSE(zx11::PointerMessageOfPen(wheel, none)) << "the wheel stays the mouse's";
  }
  // The reverse of the motion case in the touch test: the pen translation leaves touch events
  // alone.
  XIDeviceEvent touch{};
  touch.evtype = XI_TouchBegin;
  ZWindowMessage none;
  EXPECT_FALSE(zx11::PointerMessageOfPen(touch, none));
}

// A name with "stylus" or "eraser" in either letter case is enough, and so is a pressure axis
// under a plain name. Master pointers and disabled devices are turned down even when the name
// fits, and the device with a touch class is no pen either.
TEST(X11TouchEvents, PenDevicesAreTabletPointersByNameOrPressure) {
  XIValuatorClassInfo pressure{};
  pressure.type = XIValuatorClass;
  // Stands in for the atom of the pressure axis. The number is arbitrary but must equal the second
  // argument of IsPenDeviceInfo below.
  pressure.label = 77;
  XITouchClassInfo touches{};
  touches.type = XITouchClass;
  struct Case {
    const char* name;
    int use;
    bool enabled;
    std::vector<XIAnyClassInfo*> classes;
    bool pen;
  };
  const Case cases[] = {
      {"Wacom Intuos S Pen stylus", XISlavePointer, true, {}, true},
      {"Wacom Intuos S Pen eraser", XISlavePointer, true, {}, true},
      {"HUION tablet STYLUS", XISlavePointer, true, {}, true},
      {"UC-Logic Tablet", XISlavePointer, true, {reinterpret_cast<XIAnyClassInfo*>(&pressure)}, true},
      {"Logitech USB Optical Mouse", XISlavePointer, true, {}, false},
      {"Virtual core XTEST pointer", XISlavePointer, true, {}, false},
      {"Test stylus pointer", XIMasterPointer, true, {}, false},
      {"Wacom Intuos S Pen stylus", XISlavePointer, false, {}, false},
      {"Pen and touch screen", XISlavePointer, true, {reinterpret_cast<XIAnyClassInfo*>(&touches)}, false},
  };
  for (const Case& c : cases) {
    // Copied because XIDeviceInfo wants a pointer to non-const entries and the cases are const.
    std::vector<XIAnyClassInfo*> classes = c.classes;
    XIDeviceInfo info{};
    info.name = const_cast<char*>(c.name);
    info.use = c.use;
    info.enabled = c.enabled;
    info.classes = classes.data();
    info.num_classes = static_cast<int>(classes.size());
    EXPECT_EQ(zx11::IsPenDeviceInfo(info, 77), c.pen) << c.name;
  }
}

// A stylus plugged in while the window is open: its tip and barrel reach
// the controls as pointer events (touch numbers from 1), hovering gives
// nothing, and the master pointer's copy of each action never arrives as
// the mouse's. The mouse itself still does; unplugged, the pen is gone.
TEST_F(TouchInputTest, ARealStylusActsThroughThePointerPathAndNeverAsTheMouse) {
  if (!system_->TouchEventsAvailable()) SOLMERION_SKIP_WITHOUT_PACKAGE("xvfb", "the X server offers no XInput 2.2");
  window_->RegisterWindow();  // in the GUI's list, as every platform window
  // A connection of its own, so that the pen's requests come from another client than the window
  // system.
  Display* pen = XOpenDisplay(nullptr);
  ASSERT_NE(pen, nullptr);
  int major = 2;
  int minor = 2;
  // XInput2 versions are agreed per connection, so this new one has to announce itself before its
  // other XInput2 requests.
  XIQueryVersion(pen, &major, &minor);
  char name[] = "Solmerion test stylus";
  // The server makes a master pointer and keyboard from this name, each with an XTEST device, and
  // adds the suffixes searched for below.
  XIAddMasterInfo add{XIAddMaster, name, True, True};
  XIChangeHierarchy(pen, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
  XSync(pen, False);
  int master = -1;
  int slave = -1;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(pen, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(devices[i].name, "Solmerion test stylus pointer") == 0) master = devices[i].deviceid;
    if (std::strcmp(devices[i].name, "Solmerion test stylus XTEST pointer") == 0) slave = devices[i].deviceid;
  }
  XIFreeDeviceInfo(devices);
  ASSERT_GE(master, 0);
  ASSERT_GE(slave, 0);

  // Handles messages until the condition holds or 3 seconds pass. It uses the real clock because
  // the test clock stands still here. A timeout is silent, so each call is followed by a check of
  // its own.
  const auto pump = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
      XSync(pen, False);
      XSync(system_->Display(), False);
      system_->ProcessPendingMessages();
    } while (!done() && std::chrono::steady_clock::now() < deadline);
  };
  pump([&] { return system_->PenDevices() == std::vector<int32_t>{slave}; });
  // The list holds the XTEST slave alone; the master with the same name stem is not counted as a
  // pen.
  ASSERT_EQ(system_->PenDevices(), std::vector<int32_t>{slave}) << "found when plugged in";

  // XTest events act on the sending client's pointer. From here on, fake events on this connection
  // move the pen, and those on the window system's connection still move the mouse.
  XISetClientPointer(pen, None, master);
  // Each action is handled before the next, some time after the last.
  const auto settle = [&](int64_t afterMs) {
    // The first sync makes the server carry out the action, the second brings the resulting events
    // into the window system's queue. Only then does the clock move and the queue get handled.
    XSync(pen, False);
    XSync(system_->Display(), False);
    gTouchTestNow += afterMs;
    system_->ProcessPendingMessages();
  };
  const auto move = [&](ZPoint client) {
    XTestFakeMotionEvent(pen, -1, origin_.x + client.x, origin_.y + client.y, 0);
    settle(10);
  };
  // The default second between actions keeps separate presses from joining into a double click.
  const auto button = [&](unsigned int b, bool down, int64_t afterMs = 1000) {
    XTestFakeButtonEvent(pen, b, down ? True : False, 0);
    settle(afterMs);
  };
  move({200, 100});
  // Drops whatever the pen's arrival over the window logged.
  log_.clear();

  move({205, 100});  // hovering
  button(1, true);
  move({210, 104});
  button(1, false);
  button(2, true);  // the barrel above the screen
  button(1, true);
  button(1, false);
  button(2, false);
  move({60, 50});
  // Two quick taps: the pen keeps its pointer id, and its own first tap
  // is not a second finger.
  button(1, true);
  button(1, false, 50);
  button(1, true, 50);
  button(1, false, 50);
  // The 13 actions give 9 events: the two hovering moves and the barrel's press and release in the
  // air are silent. The two taps are pressed 100 ms apart and make a double click. The comparison
  // is exact, so an extra mouse copy with touch 0 would fail it.
  const std::vector<Seen> seen = {
      {right_, ZControlEvent::kLeftDown, 205, 100, 1},   {right_, ZControlEvent::kMove, 210, 104, 1},
      {right_, ZControlEvent::kLeftUp, 210, 104, 1},     {right_, ZControlEvent::kLeftDown + 1, 210, 104, 1},
      {right_, ZControlEvent::kLeftUp + 1, 210, 104, 1}, {left_, ZControlEvent::kLeftDown, 60, 50, 1},
      {left_, ZControlEvent::kLeftUp, 60, 50, 1},        {left_, ZControlEvent::kLeftDoubleClick, 60, 50, 1},
      {left_, ZControlEvent::kLeftUp, 60, 50, 1},
  };
  EXPECT_EQ(log_, seen);
  EXPECT_EQ(HeldSlots(), 0);

  // The mouse (the core pointer, pressed by this test's own connection) is
  // still the mouse.
  log_.clear();
  // Sent on the window system's own connection, whose client pointer is not the pen's master.
  XTestFakeMotionEvent(system_->Display(), -1, origin_.x + 30, origin_.y + 40, 0);
  XTestFakeButtonEvent(system_->Display(), 1, True, 0);
  XTestFakeButtonEvent(system_->Display(), 1, False, 0);
  const Seen up{left_, ZControlEvent::kLeftUp, 30, 40, 0};
  pump([&] { return std::find(log_.begin(), log_.end(), up) != log_.end(); });
  const auto down = std::find(log_.begin(), log_.end(), Seen{left_, ZControlEvent::kLeftDown, 30, 40, 0});
  ASSERT_NE(down, log_.end());
  // Searched from the press onwards, so the release must come after it; other events, such as
  // moves, may lie between.
  EXPECT_NE(std::find(down, log_.end(), up), log_.end());

  // A master pointer belongs to the server and outlives the connection that made it, so it is
  // removed before the connection closes. The two zeros would name a new master for attached
  // devices and are not used with XIFloating.
  XIRemoveMasterInfo remove{XIRemoveMaster, master, XIFloating, 0, 0};
  XIChangeHierarchy(pen, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
  XSync(pen, False);
  pump([&] { return system_->PenDevices().empty(); });
  EXPECT_TRUE(system_->PenDevices().empty()) << "gone when unplugged";
  XCloseDisplay(pen);
}

}  // namespace

}  // namespace x11_touch_input_test
