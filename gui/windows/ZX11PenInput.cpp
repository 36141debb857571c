// Pens on X11: a tablet's stylus is a slave pointer of its own. Its XInput2
// events become pointer messages (the tip the contact, a barrel button the
// second button); the server also moves the master pointer with it, and
// that event, which the window would take as the mouse's, is dropped.
//
// The server sends a slave's event to its clients before the master's, so
// the master's event of a pen's action is the next core pointer event with
// the same type and server time. Its position is the one taken: a slave's
// motion can carry the position before the move (the server's test
// devices do), the master's never does. Both are written in one go, so
// the master's is normally read already; one that comes later is dropped
// when it does.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cctype>
#include <cmath>
#include <string>

#include "gui/windows/ZX11TouchEvents.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

// 0xFF00 up: apart from the touch ids, which count up from the server's
// start.
constexpr uint64_t kPenPointerIds = 0xFF00;

bool IsHeld(const XIButtonState& buttons, int button) {
  return button < buttons.mask_len * 8 && XIMaskIsSet(buttons.mask, button);
}

struct PenEcho {
  int type;
  Time time;
};

int CoreTypeOf(int xiType) {
  return xiType == XI_ButtonPress ? ButtonPress : xiType == XI_ButtonRelease ? ButtonRelease : MotionNotify;
}

// A core pointer event of the echo's type and server time.
bool Matches(const XEvent& event, const PenEcho& echo) {
  if (event.type != echo.type) return false;
  const Time time = event.type == MotionNotify ? event.xmotion.time : event.xbutton.time;
  return time == echo.time;
}

Bool IsEchoOf(Display*, XEvent* event, XPointer arg) {
  return Matches(*event, *reinterpret_cast<const PenEcho*>(arg)) ? True : False;
}

bool NameSaysPen(const char* name) {
  std::string lower(name != nullptr ? name : "");
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("stylus") != std::string::npos || lower.find("pen") != std::string::npos ||
         lower.find("eraser") != std::string::npos;
}

}  // namespace

namespace zx11 {

bool PointerMessageOfPen(const XIDeviceEvent& event, ZWindowMessage& message) {
  const int button = event.detail;
  bool tip = IsHeld(event.buttons, 1);
  bool barrel = IsHeld(event.buttons, 2) || IsHeld(event.buttons, 3);
  // The held buttons are those before the event.
  switch (event.evtype) {
    case XI_ButtonPress:
    case XI_ButtonRelease: {
      if (button < 1 || button > 3) return false;
      const bool down = event.evtype == XI_ButtonPress;
      if (button == 1) {
        message.message = down ? ZWindowSystem::kPointerDownMessage : ZWindowSystem::kPointerUpMessage;
        tip = down;
      } else {
        message.message = ZWindowSystem::kPointerUpdateMessage;
        barrel = down || IsHeld(event.buttons, 5 - button);
      }
      break;
    }
    case XI_Motion:
      message.message = ZWindowSystem::kPointerUpdateMessage;
      break;
    default:
      return false;
  }
  uint64_t flags = barrel ? ZWindowSystem::kPointerSecondButton : ZWindowSystem::kPointerFirstButton;
  if (tip) flags |= ZWindowSystem::kPointerInContact;
  message.wParam = static_cast<int64_t>(flags | kPenPointerIds | (static_cast<uint64_t>(event.deviceid) & 0xFF));
  const ZPoint screen{static_cast<int32_t>(std::lround(event.root_x)), static_cast<int32_t>(std::lround(event.root_y))};
  message.lParam = ZWindowSystem::PointerPoint(screen);
  return true;
}

bool IsPenDeviceInfo(const XIDeviceInfo& device, Atom pressure) {
  if (device.use != XISlavePointer || !device.enabled) return false;
  bool labelled = false;
  for (int i = 0; i < device.num_classes; ++i) {
    const XIAnyClassInfo* any = device.classes[i];
    if (any->type == XITouchClass) return false;
    if (any->type == XIValuatorClass && pressure != None &&
        reinterpret_cast<const XIValuatorClassInfo*>(any)->label == pressure)
      labelled = true;
  }
  return labelled || NameSaysPen(device.name);
}

}  // namespace zx11

void ZX11WindowSystem::FindPenDevices() {
  penDevices_.clear();
  penEchoType_ = 0;
  if (xiOpcode_ == 0) return;
  // Only if it exists: a server that never had a pressure axis has none.
  const Atom pressure = XInternAtom(display_, "Abs Pressure", True);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
  for (int i = 0; i < count; ++i)
    if (zx11::IsPenDeviceInfo(devices[i], pressure)) penDevices_.push_back(devices[i].deviceid);
  if (devices != nullptr) XIFreeDeviceInfo(devices);
}

bool ZX11WindowSystem::IsPenDevice(int32_t device) const {
  for (const int32_t pen : penDevices_)
    if (pen == device) return true;
  return false;
}

bool ZX11WindowSystem::IsPenEcho(const XEvent& event) {
  if (penEchoType_ == 0 || (event.type != ButtonPress && event.type != ButtonRelease && event.type != MotionNotify))
    return false;
  // The next core pointer event is the echo or none comes.
  const bool echo = Matches(event, PenEcho{penEchoType_, penEchoTime_});
  penEchoType_ = 0;
  return echo;
}

void ZX11WindowSystem::TakePenEcho(int32_t xiType, unsigned long time, ZWindowMessage& message) {
  PenEcho echo{CoreTypeOf(xiType), time};
  XEvent core;
  if (XCheckIfEvent(display_, &core, &IsEchoOf, reinterpret_cast<XPointer>(&echo))) {
    const bool motion = core.type == MotionNotify;
    const ZPoint screen{motion ? core.xmotion.x_root : core.xbutton.x_root,
                        motion ? core.xmotion.y_root : core.xbutton.y_root};
    message.lParam = ZWindowSystem::PointerPoint(screen);
    penEchoType_ = 0;
    return;
  }
  penEchoType_ = echo.type;
  penEchoTime_ = time;
}
