// The X11 window system's window procedure: X events of our windows become
// the control tree's events.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "gui/ZHostQuirks.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

// Turns X events of our windows into ZControlEvents and hands them to the control tree through
// DeliverEvent. HandleWindowEvent finds the control that owns the event's window and branches by
// event type; button, wheel and motion events meet in DeliverMouse, which settles blocking,
// activation and click suppression before delivery. A delivered event's handler may delete the
// window, so the double-click, key and resize paths ask StillWindowOf before they go on. What
// outlives a single event is kept in lastPress_ for double clicks and in the window record, such
// as Gone and ManagerMaximized.
constexpr int64_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickDistance = 4;
constexpr int64_t kModalFocusGraceMs = 100;

// Looks at neither Window nor Gone, unlike the paint code's PaintRecordOf, so callers test for
// null and for what else they need. The cast is unchecked: only a ZX11WindowData may be stored
// under this tag.
ZX11WindowData* RecordOf(ZControl& control) {
  return static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
}

// Bits without a counterpart, such as Caps Lock, drop out. A state of 0x105 (button 1, Ctrl and
// Shift) gives kLeftButton, kControlKey and kShiftKey.
uint8_t ModifiersOfState(unsigned int state) {
  uint8_t m = 0;
  if (state & Button1Mask) m |= ZControlEvent::kLeftButton;
  if (state & Button2Mask) m |= ZControlEvent::kMiddleButton;
  if (state & Button3Mask) m |= ZControlEvent::kRightButton;
  if (state & ControlMask) m |= ZControlEvent::kControlKey;
  if (state & Mod1Mask) m |= ZControlEvent::kAltKey;
  if (state & ShiftMask) m |= ZControlEvent::kShiftKey;
  return m;
}

// X buttons 1, 2, 3 are left, middle, right; the events count left, right,
// middle. -1 for the others.
int32_t ButtonIndex(unsigned int button) {
  // HandleButton adds this index to kLeftDown, kLeftUp and kLeftDoubleClick, so those constants
  // must stay in the order left, right, middle: Button3 gives 1 and so kLeftDown + 1.
  switch (button) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    default: return -1;
  }
}

// The Windows key code of an unshifted KeySym; 0 for a key without one.
int32_t VirtualKeyOf(KeySym sym) {
  // Letters of either case give one code, that of the capital: XK_c is 'A' + 2, which is 'C'. The
  // ranges below work the same way, since their KeySyms are consecutive: XK_F5 is 0x70 + 4 = 0x74.
  if (sym >= XK_a && sym <= XK_z) return static_cast<int32_t>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int32_t>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int32_t>('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<int32_t>(0x70 + (sym - XK_F1));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int32_t>(0x60 + (sym - XK_KP_0));
  struct Entry {
    KeySym sym;
    int32_t key;
  };
  // Left and right Shift, Ctrl and Alt share one code each, while the two Super keys keep their
  // own. The first match wins, so a KeySym belongs here once.
  static constexpr Entry kTable[] = {
      {XK_BackSpace, 0x08},  {XK_Tab, 0x09},          {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D},
      {XK_KP_Enter, 0x0D},   {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},      {XK_Control_L, 0x11},
      {XK_Control_R, 0x11},  {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},        {XK_Meta_L, 0x12},
      {XK_Pause, 0x13},      {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},       {XK_space, 0x20},
      {XK_Prior, 0x21},      {XK_Next, 0x22},         {XK_End, 0x23},          {XK_Home, 0x24},
      {XK_Left, 0x25},       {XK_Up, 0x26},           {XK_Right, 0x27},        {XK_Down, 0x28},
      {XK_Print, 0x2C},      {XK_Insert, 0x2D},       {XK_Delete, 0x2E},       {XK_Super_L, 0x5B},
      {XK_Super_R, 0x5C},    {XK_Menu, 0x5D},         {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
      {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},    {XK_Num_Lock, 0x90},
      {XK_Scroll_Lock, 0x91}, {XK_semicolon, 0xBA},   {XK_equal, 0xBB},        {XK_comma, 0xBC},
      {XK_minus, 0xBD},      {XK_period, 0xBE},       {XK_slash, 0xBF},        {XK_grave, 0xC0},
      {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
  };
  for (const Entry& e : kTable)
    if (e.sym == sym) return e.key;
  // HandleKey sends no key event for 0, but a press may still type a character.
  return 0;
}

// The Unicode character a KeySym types (Latin-1 and the Unicode KeySyms,
// and the control characters the editing keys give), or 0.
char32_t CharacterOf(KeySym sym, unsigned int state) {
  // Stays 0 for a KeySym that none of the branches knows, and HandleKey then sends no character.
  // The Ctrl step further down keeps the low five bits of a letter: Ctrl with c turns 0x63 into
  // 0x03, and a capital C gives the same.
  char32_t c = 0;
  // Latin-1 KeySyms equal their code points; the control ranges around 0x7F to 0x9F are left out.
  // Unicode KeySyms carry the code point above 0x01000000, so 0x010020AC becomes U+20AC.
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
    c = static_cast<char32_t>(sym);
  else if (sym >= 0x01000100 && sym <= 0x0110FFFF)
    c = static_cast<char32_t>(sym - 0x01000000);
  else if (sym == XK_Return || sym == XK_KP_Enter)
    c = U'\r';
  else if (sym == XK_BackSpace)
    c = 0x08;
  else if (sym == XK_Tab)
    c = U'\t';
  else if (sym == XK_Escape)
    c = 0x1B;
  // Ctrl with a letter types its control character, as the keyboard does.
  if ((state & ControlMask) && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) c &= 0x1F;
  // Surrogates are no characters of their own; let through, one would reach the control as half of
  // a UTF-16 pair.
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  return c;
}

}  // namespace

// The result is relative to the window's top left corner and may lie outside the window, even
// below zero. It is the pointer's place now, not at the time of the event being handled, and costs
// a round trip to the server.
ZPoint ZX11WindowSystem::GetCursorPos(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetCursorPos");
  ZX11WindowData* data = RecordOf(control);
  if (data == nullptr || data->Window == 0 || display_ == nullptr) return ZPoint();
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  // False means that the pointer is on another screen than the window, where x and y have no
  // meaning.
  if (!XQueryPointer(display_, static_cast<Window>(data->Window), &root, &child, &rootX, &rootY, &x, &y, &mask))
    return ZPoint();
  return ZPoint{x, y};
}

// Asks on the root window because only the mask matters, so no window of ours is needed. Like
// GetCursorPos it gives the present state, which may be newer than the event's.
uint8_t ZX11WindowSystem::GetMouseKeyState() {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetMouseKeyState");
  if (display_ == nullptr) return 0;
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return ModifiersOfState(mask);
}

// False only when no control owns the window. An event that is dropped, or whose handler throws,
// still counts as handled.
bool ZX11WindowSystem::HandleWindowEvent(XEvent& event) {
  ZControl* found = FindControl(event.xany.window);
  if (found == nullptr) return false;
  ZControl& control = *found;
  ZWindowClient& client = ZWindowClient::Of(control);
  // While one window is exclusive, events of our other windows are swallowed here.
  if (ExclusiveWindow != nullptr && ExclusiveWindow != &control) return true;
  try {
    ZMessageLoopScope check(*this, ZMessageLoopScope::kCheck);
    switch (event.type) {
      case ButtonPress:
      case ButtonRelease:
        // The pop-up check comes first: a press or release it takes never reaches the control.
        if (!HandlePopupPress(control, event)) HandleButton(control, event);
        break;
      case MotionNotify:
        DeliverMouse(control, ZControlEvent::kMove, 0, false, false, {event.xmotion.x, event.xmotion.y},
                     ModifiersOfState(event.xmotion.state));
        break;
      case KeyPress:
      case KeyRelease:
        // Keys may be meant for another control than the one X names, so HandleKey takes the
        // window id from the control it is given and not from the event.
        HandleKey(KeyTarget(control), event);
        break;
      case FocusIn:
      case FocusOut:
        HandleFocus(control, event);
        break;
      case EnterNotify:
      case LeaveNotify:
        HandleCrossing(control, event);
        break;
      case Expose: {
        const XExposeEvent& x = event.xexpose;
        // X gives a size, InvalidateRect takes inclusive corners: x 10 with width 5 gives right
        // 14, which it stores as the exclusive 15. A row of exposures grows one update area with
        // one paint message.
        InvalidateRect(control, ZRect{x.x, x.y, x.x + x.width - 1, x.y + x.height - 1});
        break;
      }
      case ConfigureNotify: {
        Window child = 0;
        int x = 0;
        int y = 0;
        // The event's own coordinates may be relative to a parent, such as the window manager's
        // frame or the host's window. Translating the window's origin to the root gives the screen
        // position in every case.
        XTranslateCoordinates(display_, event.xconfigure.window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        client.WindowPosition = ZPoint{x, y};
        // A mere move sends this event too, so the controls are resized only when the size
        // differs.
        if (event.xconfigure.width != client.ClientWidth() || event.xconfigure.height != client.ClientHeight())
          client.ClientWindowResized(event.xconfigure.width, event.xconfigure.height);
        // The resize runs handlers that may have closed the window.
        if (StillWindowOf(control, event.xany.window)) UpdateDpiScale(control);
        break;
      }
      // The event names the window it was reported to and the one destroyed; only when the latter
      // is the record's own is Gone set.
      case DestroyNotify:
        // Ours, destroyed with the host's window (we destroy our own only
        // after unhooking it): nothing paints into it any more.
        if (auto* data = static_cast<ZX11WindowData*>(client.ClientPlatformData().FindObject(kWindowDataTag));
            data != nullptr && data->Window == event.xdestroywindow.window)
          data->Gone = true;
        break;
      case PropertyNotify:
        HandleStateChange(control, event);
        break;
      case SelectionNotify:
        HandleDropData(control, event);
        break;
      case ClientMessage:
        if (HandleDropMessage(control, event)) break;
        // Both tests are needed: other window manager protocols arrive under the same message type
        // and differ only in the first data word.
        if (static_cast<Atom>(event.xclient.message_type) == XInternAtom(display_, "WM_PROTOCOLS", False) &&
            static_cast<Atom>(event.xclient.data.l[0]) == XInternAtom(display_, "WM_DELETE_WINDOW", False)) {
          // The window manager's close: a modal window's loop ends (its
          // result stays 0), any other window closes.
          if (client.Modal)
            PostMessage({kUserMessage, &control, 0, static_cast<int64_t>(reinterpret_cast<intptr_t>(&control))});
          else
            client.CloseClientWindow();
        }
        break;
      default:
        break;
    }
  } catch (const ZException&) {
  } catch (...) {
    // No exception may leave for the event loop. A ZException ends the event silently, anything
    // else is reported first.
    ZReportSystemException("ZWindowProc (messages)");
  }
  return true;
}

// A quick pair of presses arrives as down, up, double click, up. Only the press side looks at
// lastPress_; releases and the wheel leave it alone.
void ZX11WindowSystem::HandleButton(ZControl& control, XEvent& event) {
  const XButtonEvent& b = event.xbutton;
  const ZPoint position{b.x, b.y};
  uint8_t modifiers = ModifiersOfState(b.state);
  // X sends a wheel notch as button 4 (up, 120) or 5 (down, -120). DeliverMouse is told to read
  // the pointer itself, so the modifiers of 0 passed here are replaced.
  if (b.button == Button4 || b.button == Button5) {
    // A notch of the wheel: a press, its release says nothing more.
    if (event.type == ButtonPress)
      DeliverMouse(control, ZControlEvent::kWheel, b.button == Button4 ? 120 : -120, true, false, position, 0);
    return;
  }
  const int32_t index = ButtonIndex(b.button);
  if (index < 0) return;  // the horizontal wheel and further buttons
  // The state is the one before the event; the event's own button counts
  // as held while it is down.
  const uint8_t bit = index == 0 ? ZControlEvent::kLeftButton
                                 : (index == 1 ? ZControlEvent::kRightButton : ZControlEvent::kMiddleButton);
  // A left press arrives without the left bit and gains it below; its release arrives with the bit
  // and loses it here.
  if (event.type == ButtonRelease) {
    modifiers = static_cast<uint8_t>(modifiers & ~bit);
    DeliverMouse(control, ZControlEvent::kLeftUp + index, 0, false, false, position, modifiers);
    return;
  }
  modifiers |= bit;
  const int64_t now = NowMs();
  // Both limits are inclusive and the distance counts per axis: after a press at (10, 10), one at
  // (14, 6) 500 ms later is a double click, one at (15, 10) is not.
  const bool isDouble = lastPress_.button == b.button && now - lastPress_.timeMs <= kDoubleClickMs &&
                        std::abs(position.x - lastPress_.position.x) <= kDoubleClickDistance &&
                        std::abs(position.y - lastPress_.position.y) <= kDoubleClickDistance;
  if (!isDouble) {
    lastPress_ = {b.button, now, position};
    DeliverMouse(control, ZControlEvent::kLeftDown + index, 0, false, true, position, modifiers);
    return;
  }
  // Cleared before the delivery, since a handler may run a message loop whose presses set it anew.
  // Presses at 0, 200 and 400 ms in one place give down, double click, down.
  lastPress_ = Press();  // a third press starts over
  // A double click nobody took is a press, unless its handler closed and
  // deleted the window.
  if (DeliverMouse(control, ZControlEvent::kLeftDoubleClick + index, 0, false, true, position, modifiers) == 0 &&
      StillWindowOf(control, b.window))
    DeliverMouse(control, ZControlEvent::kLeftDown + index, 0, true, true, position, modifiers);
}

// Returns what the control tree answered, 0 when the event was dropped or failed, and 1 when it
// was suppressed. HandleButton takes 0 after a double click as nobody having taken it. The order
// of the checks matters: a blocked window must not get as far as being activated for input.
int32_t ZX11WindowSystem::DeliverMouse(ZControl& control, int32_t type, int32_t wheel, bool fromCursor,
                                       bool activating, ZPoint position, uint8_t modifiers) {
  ZWindowClient& client = ZWindowClient::Of(control);
  try {
    if (!MouseInputEnabled || !client.ClientInputAllowed()) {
      // A press into a window that its running dialog blocks brings the
      // dialog forward (no window manager does it for us); the press is
      // lost.
      if (MouseInputEnabled && activating) client.ActivateClientWindow();
      client.UpdateClientCursor();
      return 0;
    }
    ZX11WindowData* data = RecordOf(control);
    // Embedded or a known host is enough to count as inside a host.
    const bool inHost = data != nullptr && (data->Embedded || data->Host != 0);
    // With PluginKeyboardInput off, a window in a host is not activated by the mouse here, and its
    // mouse events are delivered all the same.
    if (!client.Activated && !(inHost && !ZGuiSettings::PluginKeyboardInput.load(std::memory_order_relaxed))) {
      // A control that works without activation gets the event as it is. For the rest only a press
      // activates, unless the window does so on every mouse message; a move, wheel notch or
      // release just updates the cursor and is lost.
      ZControl* under = client.ClientAt(position);
      if (under == nullptr || !ZWindowClient::Of(*under).WorksWithoutActivation) {
        if (!activating && !client.ActivatesOnEveryMouseMessage) {
          client.UpdateClientCursor();
          return 0;
        }
        client.ActivateClientWindow();
      }
    }
    // Read after the activation, so the event carries the pointer's state as of its delivery.
    if (fromCursor) {
      position = GetCursorPos(control);
      modifiers = GetMouseKeyState();
    }
    // Buttons and the wheel are swallowed from HideTimeMs up to, not including, the end: with 1000
    // and 1200, an event at 1199 returns 1 and one at 1200 clears the end and is delivered. The 1
    // also keeps HandleButton from following a double click with a press. Moves pass and clear
    // nothing.
    if (type != ZControlEvent::kMove && Gui != nullptr && Gui->ClickSuppressionEndMs != 0) {
      const auto now = static_cast<uint64_t>(NowMs());
      if (now < Gui->ClickSuppressionEndMs && now >= Gui->HideTimeMs) return 1;
      Gui->ClickSuppressionEndMs = 0;
    }
    ZControlEvent e;
    e.control = &control;
    e.type = type;
    e.x = position.x;
    e.y = position.y;
    e.modifiers = modifiers;
    e.value = wheel;
    return client.DeliverEvent(e);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException("WndProcMouse");
    return 0;
  }
}

// Sends the key event, then on a press the typed character, and collects the answers in result.
// Only when it stays 0 may the key go on to the host.
void ZX11WindowSystem::HandleKey(ZControl& control, XEvent& event) {
  ZWindowClient& client = ZWindowClient::Of(control);
  if (!KeyboardInputEnabled) return;
  // Each delivery's handler may close and delete the window (Escape, a
  // key that toggles it): the events after it then go nowhere.
  const uint64_t window = GetNativeWindow(control);
  XKeyEvent& key = event.xkey;
  const bool down = event.type == KeyPress;
  const char* name = down ? "KeyDown" : "KeyUp";
  int32_t result = 0;
  try {
    ZControlEvent e;
    e.control = &control;
    const ZPoint position = GetCursorPos(control);
    e.x = position.x;
    e.y = position.y;
    // The event's own state is the one before the key; the present one can already include a
    // modifier key that this event pressed.
    e.modifiers = GetMouseKeyState();
    e.type = down ? ZControlEvent::kKeyDown : ZControlEvent::kKeyUp;
    // Index 0 is the key without Shift, so a and Shift with a both give 'A'. The character below
    // comes from a separate lookup that does apply Shift.
    e.keyCode = VirtualKeyOf(XLookupKeysym(&key, 0));
    result = e.keyCode != 0 ? client.DeliverEvent(e) : 0;
    if (!StillWindowOf(control, window)) return;
    if (down) {
      name = "Char";
      KeySym sym = NoSymbol;
      char latin[8];
      // Called for sym alone; the Latin-1 text in the buffer is not used.
      XLookupString(&key, latin, sizeof latin, &sym, nullptr);
      const char32_t c = CharacterOf(sym, key.state);
      e.type = ZControlEvent::kCharacter;
      e.keyCode = 0;
      // One character event per UTF-16 unit.
      if (c >= 0x10000) {
        // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
        // 0x200, give 0xDE00.
        e.character = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        result |= client.DeliverEvent(e);
        // The first half's handler may already have deleted the window.
        if (!StillWindowOf(control, window)) return;
        e.character = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        result |= client.DeliverEvent(e);
      } else if (c != 0) {
        e.character = static_cast<char16_t>(c);
        result |= client.DeliverEvent(e);
      }
    }
  } catch (const ZException&) {
    return;
  } catch (...) {
    // The name tells whether the key event or the character was being delivered.
    const std::string context = std::string("Processing keyboard event ") + name;
    ZReportSystemException(context.c_str());
    return;
  }
  if (result != 0 || !StillWindowOf(control, window)) return;
  // Keys nobody took go on to the host, only for a window embedded in one:
  // to the top-level window of the host's own window tree (never a window
  // found by searching the display, which may be another program's).
  ZX11WindowData* data = RecordOf(control);
  if (data == nullptr || data->Host == 0 || !ZGuiSettings::ForwardPluginKeyboardInput.load() ||
      ZHostQuirkKeyMessages != 0)
    return;
  // Can be 0 when no top-level window is found; the key is then dropped.
  const Window target = static_cast<Window>(TopLevelWindowOf(data->Host));
  if (target == 0) return;
  // A copy, so the caller's event still names our own window.
  XEvent forwarded = event;
  forwarded.xkey.window = target;
  forwarded.xkey.subwindow = None;
  forwarded.xkey.send_event = True;
  // Without propagation, only clients that selected this kind of key event on the target receive
  // it.
  XSendEvent(display_, target, False, down ? KeyPressMask : KeyReleaseMask, &forwarded);
  XFlush(display_);
}

void ZX11WindowSystem::HandleFocus(ZControl& control, XEvent& event) {
  ZWindowClient& client = ZWindowClient::Of(control);
  const XFocusChangeEvent& f = event.xfocus;
  // The pointer's own focus changes and those of keyboard grabs say
  // nothing of this window's.
  if (f.detail == NotifyPointer || f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
  ZControlEvent e;
  e.control = &control;
  e.type = ZControlEvent::kFocus;
  if (event.type == FocusIn) {
    // The platform gave it the focus already: marked, not asked again.
    client.Activated = true;
    client.KeyboardFocus = true;
    // The flags above are set even for a window that a dialog blocks; only the event is withheld.
    if (!client.ClientInputAllowed()) return;
    e.focusGained = true;
    client.DeliverEvent(e);
    return;
  }
  // A modal window that closes on focus loss ignores a loss right after its start: with
  // ModalStartMs at 5000, one at 5099 changes nothing and one at 5100 is handled.
  if (client.Modal && client.ClosesOnFocusLoss && NowMs() - ModalStartMs < kModalFocusGraceMs) return;
  Window focus = 0;
  int revert = 0;
  // A FocusOut does not say where the focus went, so the server is asked.
  XGetInputFocus(display_, &focus, &revert);
  ZControl* other = FindControl(focus);
  if (other != nullptr && Gui != nullptr) {
    bool listed = false;
    // Only a control still listed among the Gui's windows is passed on as the new owner; for any
    // other, the event's other is null.
    for (ZControl* w : Gui->Windows) listed = listed || w == other;
    if (!listed) other = nullptr;
  }
  client.KeyboardFocus = false;
  e.other = other;
  client.DeliverEvent(e);
}

// Undoes the window manager's maximising and gives the window the work area as plain position and
// size instead.
void ZX11WindowSystem::HandleStateChange(ZControl& control, XEvent& event) {
  const XPropertyEvent& p = event.xproperty;
  ZX11WindowData* data = RecordOf(control);
  // Only a free window has a window manager's states.
  if (data == nullptr || data->Embedded || data->Host != 0 || p.state != PropertyNewValue ||
      p.atom != XInternAtom(display_, "_NET_WM_STATE", False))
    return;
  const Atom vertical = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horizontal = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* value = nullptr;
  bool maximised = false;
  // Reads at most 64 states. A window without the property leaves maximised false, the same as one
  // whose states were dropped.
  if (XGetWindowProperty(display_, p.window, p.atom, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &value) ==
          Success &&
      value != nullptr && format == 32) {
    // Xlib hands out format 32 data as an array of long, even where long has 64 bits.
    const long* states = reinterpret_cast<const long*>(value);
    for (unsigned long i = 0; i < count; ++i)
      maximised = maximised || static_cast<Atom>(states[i]) == vertical || static_cast<Atom>(states[i]) == horizontal;
  }
  // Also frees a value whose format was not the expected one.
  if (value != nullptr) XFree(value);
  // Only the change from not maximised to maximised acts. The new state is stored before the
  // request goes out, so a further notice that still shows it is ignored; once the manager has
  // dropped it, the next maximising acts again.
  const bool arrived = maximised && !data->ManagerMaximized;
  data->ManagerMaximized = maximised;
  if (!arrived) return;
  {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    // A mapped window's states are the window manager's to change: it is
    // asked to drop both (action 0, remove; source 1, an application).
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = p.window;
    request.xclient.message_type = p.atom;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 0;
    request.xclient.data.l[1] = static_cast<long>(vertical);
    request.xclient.data.l[2] = static_cast<long>(horizontal);
    request.xclient.data.l[3] = 1;
    // The window manager listens on the root window under these masks; the message itself names
    // the window meant.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
  }
  const ZRect area = GetWorkArea(control);
  // X refuses a width or height of 0, so an empty work area leaves the window where it is.
  if (!area.IsEmpty()) {
    ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
    XMoveResizeWindow(display_, p.window, area.left, area.top, static_cast<unsigned>(area.Width()),
                      static_cast<unsigned>(area.Height()));
    XFlush(display_);
  }
  UpdateDpiScale(control);
}
