// Cursors, the pointer's position, warping, capture and the tracked
// leave of the X11 window system. X cursors belong to windows: each is set
// on the control's own window.
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZX11Cursor.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

// The image cursor's home entry in the image's table.
constexpr int32_t kCursorEntryStart = 3;

// The font cursor of each standard cursor number; 13 is none (a blank
// cursor).
constexpr unsigned int kFontCursors[16] = {
    XC_left_ptr,   XC_watch,  XC_crosshair, XC_xterm,     XC_hand2,      XC_X_cursor,           XC_left_ptr,
    XC_left_ptr,   XC_left_ptr, XC_fleur,   XC_bottom_right_corner, XC_sb_v_double_arrow, XC_sb_h_double_arrow,
    0,             XC_hand2,  XC_hand2,
};

Window CursorWindowOf(ZControl& control) {
  auto* data = static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
  return data != nullptr ? static_cast<Window>(data->Window) : 0;
}

Cursor MakeBlankCursor(Display* display) {
  const Window root = DefaultRootWindow(display);
  static const char kZero[1] = {0};
  const Pixmap pixmap = XCreateBitmapFromData(display, root, kZero, 1, 1);
  if (pixmap == 0) return 0;
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
  XFreePixmap(display, pixmap);
  return cursor;
}

// Pixels of at least the threshold's alpha are opaque in their colour, the
// others transparent.
Cursor MakeImageCursor(Display* display, const ZCursorImage& image) {
  const ZBitmap* bitmap = image.Bitmap();
  if (bitmap == nullptr || bitmap->Pixels() == nullptr || bitmap->Width() < 1 || bitmap->Height() < 1) return 0;
  XcursorImage* cursorImage = XcursorImageCreate(bitmap->Width(), bitmap->Height());
  if (cursorImage == nullptr) return 0;
  cursorImage->xhot = static_cast<XcursorDim>(std::max<int16_t>(image.hotSpotX, 0));
  cursorImage->yhot = static_cast<XcursorDim>(std::max<int16_t>(image.hotSpotY, 0));
  const int64_t count = static_cast<int64_t>(bitmap->Width()) * bitmap->Height();
  const uint32_t* pixels = bitmap->Pixels();
  for (int64_t i = 0; i < count; ++i) {
    const int32_t alpha = static_cast<int32_t>(pixels[i] >> 24);
    cursorImage->pixels[i] = alpha < image.alphaThreshold ? 0u : (0xFF000000u | (pixels[i] & 0xFFFFFFu));
  }
  const Cursor cursor = XcursorImageLoadCursor(display, cursorImage);
  XcursorImageDestroy(cursorImage);
  return cursor;
}

}  // namespace

ZX11Cursor::~ZX11Cursor() {
  const std::shared_ptr<const bool> open = open_.lock();
  if (open != nullptr && *open && cursor_ != 0) XFreeCursor(display_, static_cast<::Cursor>(cursor_));
}

void ZX11WindowSystem::SetCursor(ZControl& control, ZCursorImage* image, int32_t number) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetCursor");
  const Window window = CursorWindowOf(control);
  if (display_ == nullptr || window == 0) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  Cursor cursor = 0;
  // A cursor the image's table had no room for: shown, then freed (the
  // window keeps the server's copy).
  std::unique_ptr<ZX11Cursor> unplaced;
  if (StandardCursorsAvailable && number >= 0 && number < 16) {
    uint64_t& standard = standardCursors_[number];
    if (standard == 0) standard = number == 13 ? MakeBlankCursor(display_) : XCreateFontCursor(display_, kFontCursors[number]);
    cursor = static_cast<Cursor>(standard);
  } else {
    if (image == nullptr) return;
    const int32_t entry = image->Find(kCursorEntryStart, kCursorDataTag);
    if (entry >= 0) {
      cursor = static_cast<Cursor>(reinterpret_cast<ZX11Cursor*>(image->EntryAt(entry).value)->Cursor());
    } else {
      cursor = MakeImageCursor(display_, *image);
      if (cursor == 0) throw ZException(ZString("Could not create system cursor."));
      unplaced = std::make_unique<ZX11Cursor>(display_, connectionOpen_, cursor);
      if (image->Put(kCursorEntryStart, kCursorDataTag, ZCursorImage::kOwnedObject,
                     reinterpret_cast<uint64_t>(unplaced.get())) >= 0)
        unplaced.release();
    }
  }
  if (cursor == 0) throw ZException(ZString("Could not create system cursor."));
  XDefineCursor(display_, window, cursor);
  XFlush(display_);
}

ZPoint ZX11WindowSystem::GetScreenCursorPos() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetScreenCursorPos");
  if (display_ == nullptr) return ZPoint();
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return ZPoint{rootX, rootY};
}

bool ZX11WindowSystem::SetCursorPos(ZControl& control, ZPoint point) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetCursorPos");
  if (!MouseWarpingAllowed) return false;
  const Window window = CursorWindowOf(control);
  if (display_ == nullptr || window == 0) return true;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  const ZPoint now = GetCursorPos(control);
  if (now == point) return true;
  XWarpPointer(display_, None, window, 0, 0, 0, 0, point.x, point.y);
  XSync(display_, False);
  // The warp's own motion, and any other waiting: gone, so the warp
  // yields no move.
  XEvent event;
  while (XCheckTypedEvent(display_, MotionNotify, &event)) {
  }
  return true;
}

void ZX11WindowSystem::SetMouseCapture(ZControl& control, bool capture) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetMouseCapture");
  if (display_ == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  if (!capture) {
    if (captured_ == nullptr) return;
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
    EndCapture();
    return;
  }
  const Window window = CursorWindowOf(control);
  if (window == 0) return;
  if (captured_ != nullptr && captured_ != &control) EndCapture();
  const int status =
      XGrabPointer(display_, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
  if (status != GrabSuccess) return;
  captured_ = &control;
  ZWindowClient::Of(*ZWindowClient::Of(control).ClientWindow()).CaptureControl = &control;
}

void ZX11WindowSystem::EndCapture() {
  ZControl* lost = captured_;
  captured_ = nullptr;
  if (lost == nullptr) return;
  ZWindowClient& client = ZWindowClient::Of(*lost);
  ZWindowClient::Of(*client.ClientWindow()).CaptureControl = nullptr;
  // The capture's grab replaced the pop-up's; its end gives it back.
  GrabForPopup();
  client.NoticeCaptureLost();
}

void ZX11WindowSystem::SetPopupGrab(ZControl* popup) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetPopupGrab");
  if (display_ == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  if (popup == nullptr) {
    if (popupGrab_ == nullptr) return;
    popupGrab_ = nullptr;
    XUngrabKeyboard(display_, CurrentTime);
    // A running capture keeps its own grab.
    if (captured_ == nullptr) XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
    return;
  }
  popupGrab_ = popup;
  GrabForPopup();
}

void ZX11WindowSystem::GrabForPopup() {
  if (popupGrab_ == nullptr || captured_ != nullptr || display_ == nullptr) return;
  const Window window = CursorWindowOf(*popupGrab_);
  XWindowAttributes attributes{};
  // Only a viewable window can take a grab; ShowWindow grabs once it is.
  if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable)
    return;
  // Owner events: the process's own windows (sub-menus, the owner) get
  // their presses as ever; only presses elsewhere come to the pop-up. The
  // keys likewise: where the focus is not in a window of ours (a host's
  // window) they come to the pop-up, so Escape closes it.
  XGrabPointer(display_, window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(display_, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  XFlush(display_);
}

bool ZX11WindowSystem::HandlePopupPress(ZControl& control, const XEvent& event) {
  if (popupGrab_ == nullptr || event.type != ButtonPress) return false;
  ZControl* other = &control;
  if (&control == popupGrab_) {
    const XButtonEvent& b = event.xbutton;
    const ZWindowClient& client = ZWindowClient::Of(control);
    if (b.x >= 0 && b.y >= 0 && b.x < client.ClientWidth() && b.y < client.ClientHeight()) return false;
    // Outside every window of the process: the grab brought it here.
    other = nullptr;
  } else {
    // The pop-up's own windows (its sub-menus, owned by it) take presses.
    for (ZControl* o = ZWindowClient::Of(control).OwnerOfWindow; o != nullptr; o = ZWindowClient::Of(*o).OwnerOfWindow)
      if (o == popupGrab_) return false;
  }
  // The press itself only ends the pop-up.
  EndPopupChain(other);
  return true;
}

void ZX11WindowSystem::EndPopupChain(ZControl* other) {
  if (popupGrab_ == nullptr) return;
  // Told as the activation of that window (or of none).
  ZControlEvent e;
  e.control = popupGrab_;
  e.type = ZControlEvent::kFocus;
  e.focusGained = false;
  e.other = other;
  ZWindowClient::Of(*popupGrab_).DeliverEvent(e);
}

void ZX11WindowSystem::TrackMouseLeave(ZControl& control, bool track) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "TrackMouseLeave");
  if (track && CursorWindowOf(control) != 0) trackingLeave_ = &control;
}

void ZX11WindowSystem::HandleCrossing(ZControl& control, XEvent& event) {
  const XCrossingEvent& c = event.xcrossing;
  // Our grab ended by someone else (another grab, the window unmapped).
  if (c.mode == NotifyUngrab && captured_ == &control) EndCapture();
  if (event.type != LeaveNotify || c.detail == NotifyInferior || c.mode != NotifyNormal) return;
  if (trackingLeave_ != &control) return;
  trackingLeave_ = nullptr;
  if (MouseInputEnabled) ZWindowClient::Of(control).NoticeHoverEnded();
}
