// Touch and pen input of the X11 window system: XInput2 touches and pen
// events (ZX11PenInput.cpp) become pointer messages, and pointer messages
// become the controls' mouse events.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/ZException.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11TouchEvents.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

constexpr int64_t kDoubleTapMs = 399;
constexpr int64_t kSecondFingerMs = 199;
constexpr int32_t kTapRadius = 16;
constexpr int32_t kSecondFingerRadius = 150;

ZX11WindowData* TouchRecordOf(ZControl& control) {
  return static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
}

// Warping is forbidden from the first event on and allowed again however
// the message ends.
class WarpingForbidden {
 public:
  explicit WarpingForbidden(ZWindowSystem& system) : system_(system) {}
  ~WarpingForbidden() { system_.MouseWarpingAllowed = true; }
  WarpingForbidden(const WarpingForbidden&) = delete;
  WarpingForbidden& operator=(const WarpingForbidden&) = delete;
  void Begin() { system_.MouseWarpingAllowed = false; }

 private:
  ZWindowSystem& system_;
};

}  // namespace

namespace zx11 {

bool PointerMessageOfTouch(const XIDeviceEvent& event, ZWindowMessage& message) {
  uint64_t flags = ZWindowSystem::kPointerFirstButton;
  switch (event.evtype) {
    case XI_TouchBegin:
      message.message = ZWindowSystem::kPointerDownMessage;
      flags |= ZWindowSystem::kPointerInContact;
      break;
    case XI_TouchUpdate:
      message.message = ZWindowSystem::kPointerUpdateMessage;
      flags |= ZWindowSystem::kPointerInContact;
      break;
    case XI_TouchEnd:
      message.message = ZWindowSystem::kPointerUpMessage;
      break;
    default:
      return false;
  }
  message.wParam = static_cast<int64_t>(flags | (static_cast<uint64_t>(event.detail) & 0xFFFF));
  const ZPoint screen{static_cast<int32_t>(std::lround(event.root_x)), static_cast<int32_t>(std::lround(event.root_y))};
  message.lParam = ZWindowSystem::PointerPoint(screen);
  return true;
}

}  // namespace zx11

void ZX11WindowSystem::SelectTouchEvents(uint64_t window) {
  if (xiOpcode_ == 0 || window == 0) return;
  unsigned char touchBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(touchBits, XI_TouchBegin);
  XISetMask(touchBits, XI_TouchUpdate);
  XISetMask(touchBits, XI_TouchEnd);
  unsigned char penBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(penBits, XI_ButtonPress);
  XISetMask(penBits, XI_ButtonRelease);
  XISetMask(penBits, XI_Motion);
  std::vector<XIEventMask> masks(1 + penDevices_.size());
  // A client that takes a window's touches gets no pointer events the
  // server would emulate from them.
  masks[0] = XIEventMask{XIAllMasterDevices, sizeof touchBits, touchBits};
  for (size_t i = 0; i < penDevices_.size(); ++i) masks[i + 1] = XIEventMask{penDevices_[i], sizeof penBits, penBits};
  XISelectEvents(display_, static_cast<Window>(window), masks.data(), static_cast<int>(masks.size()));
}

bool ZX11WindowSystem::HandleTouchEvent(XEvent& event) {
  if (xiOpcode_ == 0 || event.type != GenericEvent || event.xcookie.extension != xiOpcode_) return false;
  if (!XGetEventData(display_, &event.xcookie)) return true;
  if (event.xcookie.evtype == XI_HierarchyChanged) {
    // A tablet plugged in or out.
    FindPenDevices();
    if (Gui != nullptr)
      for (ZControl* window : Gui->Windows)
        if (auto* data = TouchRecordOf(*window)) SelectTouchEvents(data->Window);
    XFreeEventData(display_, &event.xcookie);
    return true;
  }
  const auto* device = static_cast<const XIDeviceEvent*>(event.xcookie.data);
  ZWindowMessage message;
  bool made = false;
  if (device->evtype == XI_ButtonPress || device->evtype == XI_ButtonRelease || device->evtype == XI_Motion) {
    made = IsPenDevice(device->deviceid) && zx11::PointerMessageOfPen(*device, message);
    if (made) TakePenEcho(device->evtype, device->time, message);
  } else {
    made = zx11::PointerMessageOfTouch(*device, message);
  }
  ZControl* control = FindControl(static_cast<uint64_t>(device->event));
  if (control != nullptr && made && (ExclusiveWindow == nullptr || ExclusiveWindow == control)) {
    try {
      ZMessageLoopScope check(*this, ZMessageLoopScope::kCheck);
      HandlePointerMessage(message.message, static_cast<uint64_t>(message.wParam), message.lParam, *control);
    } catch (const ZException&) {
    }
  }
  XFreeEventData(display_, &event.xcookie);
  return true;
}

int32_t ZX11WindowSystem::HandlePointerMessage(uint32_t message, uint64_t wParam, int64_t lParam, ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "HandlePointerMessage");
  ZX11WindowData* data = TouchRecordOf(control);
  if (data == nullptr || data->Window == 0 || display_ == nullptr) return 0;
  // A delivery's handler may close and delete the window; nothing of it
  // is read after one unless it is still there.
  const uint64_t window = data->Window;
  const char* context = message == kPointerDownMessage ? "Touch down"
                        : message == kPointerUpMessage ? "Touch up"
                                                       : "Touch move";
  WarpingForbidden warping(*this);
  try {
    const int64_t now = NowMs();
    if (Gui != nullptr && Gui->ClickSuppressionEndMs != 0) {
      const auto unsignedNow = static_cast<uint64_t>(now);
      if (unsignedNow < Gui->ClickSuppressionEndMs && unsignedNow >= Gui->HideTimeMs) return 0;
      Gui->ClickSuppressionEndMs = 0;
    }
    if (message != kPointerUpMessage && (wParam & kPointerInContact) == 0) return 0;
    const int64_t id = static_cast<int64_t>(wParam & 0xFFFF);
    const ZPoint screen{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
    Window child = 0;
    ZPoint point;
    XTranslateCoordinates(display_, DefaultRootWindow(display_), static_cast<Window>(data->Window), screen.x,
                          screen.y, &point.x, &point.y, &child);
    const int32_t slot = data->FindTouchSlot(id, true);
    int32_t active = 0;
    for (const int64_t held : data->TouchIds) active += held != -1;
    const bool single = active < 2;

    ZControlEvent e;
    e.control = &control;
    e.x = point.x;
    e.y = point.y;
    e.modifiers = GetMouseKeyState();
    e.touch = slot + 1;
    const int32_t kind = (wParam & kPointerFirstButton)    ? 0
                         : (wParam & kPointerSecondButton) ? 1
                         : (wParam & kPointerThirdButton)  ? 2
                                                           : 0;
    if (message == kPointerDownMessage && single) ZWindowClient::Of(control).SetClientMousePosition(point);
    warping.Begin();
    if (message == kPointerUpdateMessage) {
      if (data->TouchTargets[slot] == nullptr) return 0;
      e.type = ZControlEvent::kMove;
      return ZWindowClient::Of(*data->TouchTargets[slot]).SendClientEvent(e, single);
    }
    if (message == kPointerUpMessage) {
      ZControl* target = data->TouchTargets[slot];
      data->TouchIds[slot] = -1;
      data->TouchTargets[slot] = nullptr;
      if (target == nullptr) return 0;
      e.type = data->RightButtonEmulation ? ZControlEvent::kLeftUp + 1 : ZControlEvent::kLeftUp + kind;
      return ZWindowClient::Of(*target).SendClientEvent(e, single);
    }
    if (message != kPointerDownMessage) return 0;

    ZControl* target = ZWindowClient::Of(control).ClientAt(point);
    data->TouchTargets[slot] = target;
    data->RightButtonEmulation = false;
    if (target == nullptr) return 0;
    ZStyles* style = ZWindowClient::Of(control).ClientStyle();
    const int32_t tapRadius = style != nullptr ? style->ScaleX(kTapRadius) : kTapRadius;
    const int32_t fingerRadius = style != nullptr ? style->ScaleX(kSecondFingerRadius) : kSecondFingerRadius;
    // Time 0 is no tap at all (a clock near its start must not find one).
    const bool lastTap = data->LastTapTimeMs != 0;
    const int64_t elapsed = std::llabs(now - data->LastTapTimeMs);
    const double distance = std::hypot(static_cast<double>(point.x - data->LastTapPosition.x),
                                       static_cast<double>(point.y - data->LastTapPosition.y));
    // Another slot, not this one: a pen keeps its pointer id from tap to
    // tap, and its own last tap is not a second finger.
    bool lastFingerDown = false;
    for (int32_t i = 0; i < ZX11WindowData::kTouchSlots; ++i)
      lastFingerDown = lastFingerDown || (i != slot && data->TouchIds[i] != -1 && data->TouchIds[i] == data->LastTapId);
    if (lastTap && elapsed <= kDoubleTapMs && distance < tapRadius && !lastFingerDown) {
      e.type = ZControlEvent::kLeftDoubleClick + kind;
      data->LastTapTimeMs = 0;
      const int32_t result = ZWindowClient::Of(*target).SendClientEvent(e, single);
      if (result != 0 || !StillWindowOf(control, window)) return result;
    } else if (lastTap && elapsed <= kSecondFingerMs && distance < fingerRadius && lastFingerDown) {
      // A second finger beside the first: the first one's press becomes
      // the right button's, at the first one's place.
      e.x = data->LastTapPosition.x;
      e.y = data->LastTapPosition.y;
      e.type = ZControlEvent::kLeftUp;
      ZWindowClient::Of(*target).SendClientEvent(e, false);
      if (!StillWindowOf(control, window)) return 1;
      data->TouchTargets[slot] = nullptr;
      data->RightButtonEmulation = true;
      e.type = ZControlEvent::kLeftDown + 1;
      ZWindowClient::Of(*target).SendClientEvent(e, false);
      data->LastTapTimeMs = 0;
      return 1;
    } else {
      data->LastTapId = id;
      data->LastTapPosition = point;
      data->LastTapTimeMs = now;
    }
    e.type = ZControlEvent::kLeftDown + kind;
    return ZWindowClient::Of(*target).SendClientEvent(e, single);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(context);
    return 0;
  }
}
