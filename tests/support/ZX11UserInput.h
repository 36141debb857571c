// A user at the test's X server, through XTest on a client connection of
// the test's own, and what that user sees of another program's windows:
// the product's editor run by a host (in process or a program of its own).
// Each input is sent and synchronised with the server before the call
// returns; the windows are read after a synchronisation.
//
// The editor's places at its 600 x 600 size, in its window, are those its
// layout gives: times the zoom at another size.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ZEditorPlace {
  int x;
  int y;
};
// The preset field (a click opens or closes the presets window), the copy
// button (with Ctrl: the settings file dialog), Width's knob and a spot of
// the panel's background (a right click: the main menu).
inline constexpr ZEditorPlace kEditorPresetField{198, 18};
inline constexpr ZEditorPlace kEditorCopyButton{366, 18};
inline constexpr ZEditorPlace kEditorWidthKnob{151, 431};
inline constexpr ZEditorPlace kEditorBackground{560, 580};
// The main menu's size entry "150%": this many Down keys from its first
// entry (the editor then grows to 900 x 900).
inline constexpr int kMainMenuDownsTo150Percent = 10;

inline void SendClick(Display* client, int x, int y, unsigned button) {
  XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
  XTestFakeButtonEvent(client, button, True, CurrentTime);
  XTestFakeButtonEvent(client, button, False, CurrentTime);
  XSync(client, False);
}

// A key pressed and held, or let go.
inline void SendKeyHeld(Display* client, KeySym symbol, bool down) {
  XTestFakeKeyEvent(client, XKeysymToKeycode(client, symbol), down ? True : False, CurrentTime);
  XSync(client, False);
}

inline void SendKey(Display* client, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(client, symbol);
  XTestFakeKeyEvent(client, code, True, CurrentTime);
  XTestFakeKeyEvent(client, code, False, CurrentTime);
  XSync(client, False);
}

// The text as a user types it (capitals with Shift).
inline void SendText(Display* client, const std::string& text) {
  for (const char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    const KeySym symbol = c == ' ' ? XK_space : capital ? XK_a + (c - 'A') : static_cast<KeySym>(c);
    if (capital) XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Shift_L), True, CurrentTime);
    SendKey(client, symbol);
    if (capital) XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Shift_L), False, CurrentTime);
  }
  XSync(client, False);
}

// The X errors of the test's own connection, once CountClientXError is
// its handler (XSetErrorHandler). A look at another program's windows
// races with theirs coming and going: a window gone meanwhile is no error.
inline std::atomic<int32_t> gClientXErrors{0};
inline int CountClientXError(Display*, XErrorEvent* error) {
  constexpr unsigned char kGetWindowAttributes = 3;
  constexpr unsigned char kQueryTree = 15;
  if (error->error_code == BadWindow &&
      (error->request_code == kGetWindowAttributes || error->request_code == kQueryTree))
    return 0;
  gClientXErrors.fetch_add(1);
  return 0;
}

// The mapped children of a window, bottom first, leaving one out (0:
// none).
inline std::vector<::Window> MappedChildWindows(Display* client, ::Window window, ::Window except = 0) {
  XSync(client, False);
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::vector<::Window> mapped;
  if (XQueryTree(client, window, &root, &parent, &children, &count) == 0) return mapped;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (children[i] != except && XGetWindowAttributes(client, children[i], &a) != 0 && a.map_state == IsViewable)
      mapped.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

// The windows that stand free on the screen other than a host's own: a
// plug-in's menus and dialogs.
inline std::vector<::Window> FreeWindowsBeside(Display* client, ::Window host) {
  return MappedChildWindows(client, DefaultRootWindow(client), host);
}

// Whether the keyboard's focus is on the window or inside it: a key sent
// now reaches it. A window that was just shown, or whose child window just
// closed, gets the focus a moment later (from its program or the window
// manager); a key sent before goes elsewhere, as a user's would.
inline bool KeyboardFocusIn(Display* client, ::Window window) {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(client, &focus, &revert);
  while (focus != None && focus != PointerRoot) {
    if (focus == window) return true;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(client, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return false;
    focus = parent;
  }
  return false;
}

}  // namespace testsupport
