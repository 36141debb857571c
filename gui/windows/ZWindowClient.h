// The window system's one view of a window's controls: the events it
// delivers, the paint it asks for, the capture and hover notices it gives,
// and the few window fields it reads and writes. The control base
// (gui/controls/ZControl.h) implements it; the window system (this folder)
// includes no header of the control framework and reaches a control only
// through ZWindowClient::Of. Controls stay ZControl in the window system's
// entries (a declared name only), so every caller is unchanged.
//
//   ZControlEvent        one input event as the window system hands it to
//                        a control (kinds, key codes, modifier bits)
//   ZWindowClient        the fields and calls below; each call forwards to
//                        the control's own operation of the same purpose
//   Of                   the client face of a control (a conversion the
//                        control framework compiles, where ZControl is whole)
//   MakeOwnerWindow, DeleteOwnerWindow, InstallControlHelpHook  the GUI
//                        module's root control and its help hook
//   ZStartControlFramework  what the GUI singleton's start asks of the
//                        control framework (the content's mark-up parser)
//
// User-interface thread, under the framework's user-interface lock.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZControl;
class ZDrawerOpenGL;
class ZOpenGLWindowOwner;
class ZStyles;
class ZWindowsModule;

// One input event for the control tree, as the window system fills it.
//   types  0, 1, 2 left, right, middle button down; 3, 4, 5 up; 6, 7, 8
//          double click; 9 move; 10 wheel (value 120 a notch); 11 mouse
//          enter; 12 mouse leave (also the end of a capture); 13 key down,
//          14 key up (Windows key codes); 15 character (one UTF-16 unit);
//          16 focus got, 17 focus lost (the control concerned); 18 the
//          window's platform focus (gained or lost; other: the framework
//          window that takes it); 19 hidden; 21 window activated (other 1).
//          Kind 20 is sent by nobody. A copy a mouse hook marks with -1 is
//          swallowed.
//   modifiers  0x01 left, 0x02 middle, 0x04 right button, 0x10 Ctrl,
//          0x20 Alt, 0x40 Shift
struct ZControlEvent {
  static constexpr int32_t kLeftDown = 0;
  static constexpr int32_t kRightDown = 1;
  static constexpr int32_t kMiddleDown = 2;
  static constexpr int32_t kLeftUp = 3;
  static constexpr int32_t kRightUp = 4;
  static constexpr int32_t kMiddleUp = 5;
  static constexpr int32_t kLeftDoubleClick = 6;
  static constexpr int32_t kRightDoubleClick = 7;
  static constexpr int32_t kMiddleDoubleClick = 8;
  static constexpr int32_t kMove = 9;
  static constexpr int32_t kWheel = 10;
  static constexpr int32_t kMouseEnter = 11;
  // The mouse left the control, or the capture ended: one kind.
  static constexpr int32_t kCaptureLost = 12;
  static constexpr int32_t kMouseLeave = 12;
  static constexpr int32_t kKeyDown = 13;
  static constexpr int32_t kKeyUp = 14;
  static constexpr int32_t kCharacter = 15;
  static constexpr int32_t kFocusGot = 16;
  static constexpr int32_t kFocusLost = 17;
  static constexpr int32_t kFocus = 18;
  static constexpr int32_t kHidden = 19;
  static constexpr int32_t kWindowActivated = 21;

  // Key codes the routing and the base handler act on.
  static constexpr int32_t kTabKey = 9;
  static constexpr int32_t kEnterKey = 13;
  static constexpr int32_t kEscapeKey = 27;
  static constexpr int32_t kLeftKey = 37;
  static constexpr int32_t kUpKey = 38;
  static constexpr int32_t kRightKey = 39;
  static constexpr int32_t kDownKey = 40;
  // Keys the lists and menus act on.
  static constexpr int32_t kSpaceKey = 32;
  static constexpr int32_t kPageUpKey = 33;
  static constexpr int32_t kPageDownKey = 34;
  static constexpr int32_t kEndKey = 35;
  static constexpr int32_t kHomeKey = 36;
  static constexpr int32_t kDeleteKey = 46;
  static constexpr int32_t kAKey = 65;
  static constexpr int32_t kHKey = 72;
  static constexpr int32_t kF1Key = 112;

  static constexpr uint8_t kLeftButton = 0x01;
  static constexpr uint8_t kMiddleButton = 0x02;
  static constexpr uint8_t kRightButton = 0x04;
  static constexpr uint8_t kControlKey = 0x10;
  static constexpr uint8_t kAltKey = 0x20;
  static constexpr uint8_t kShiftKey = 0x40;

  ZControl* control = nullptr;
  int32_t type = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint8_t modifiers = 0;
  int32_t keyCode = 0;
  char16_t character = 0;
  int32_t value = 0;
  int32_t touch = 0;
  bool focusGained = false;
  ZControl* other = nullptr;

  // Kinds 0 to 12 take the mouse's route (a negative kind none).
  bool IsMouse() const { return type >= 0 && type <= kMouseLeave; }
  bool IsKey() const { return type >= kKeyDown && type <= kCharacter; }
};

class ZWindowClient {
 public:
  static ZWindowClient& Of(ZControl& control);
  static const ZWindowClient& Of(const ZControl& control);

  // The GUI module's hidden owner window (the root control) made and
  // deleted, and the hook F1 and the controls' "Help" entries call.
  static ZControl* MakeOwnerWindow(ZWindowsModule& module);
  static void DeleteOwnerWindow(ZControl* owner);
  using HelpHook = void (*)(ZWindowsModule* module, int32_t mode, ZControl* control);
  static void InstallControlHelpHook(HelpHook hook);

  // --- the window's fields, read and written by the window system

  // The position the window system last moved the window to (root
  // coordinates).
  ZPoint WindowPosition;
  // The window that owns this one (closed with it), or null.
  ZControl* OwnerOfWindow = nullptr;
  // The control that holds this window's mouse capture (set and cleared
  // by the window system): it gets the mouse events wherever they are.
  ZControl* CaptureControl = nullptr;
  // Set while the window runs modal; the result EndModal gave.
  bool Modal = false;
  int32_t ModalResult = 0;
  // Window flags the window system reads.
  bool Activated = false;               // the window was activated once
  bool ClosesOnFocusLoss = false;       // a window that ends when it loses the focus
  bool ActivatesOnEveryMouseMessage = false;
  bool WorksWithoutActivation = false;  // a click on it needs no activation first
  bool KeyboardFocus = false;
  // A window's size limits (0: none) and which ways it may be resized; a
  // window that may not be resized one way keeps that way's minimum.
  int32_t MinWindowWidth = 0;
  int32_t MinWindowHeight = 0;
  int32_t MaxWindowWidth = 0;
  int32_t MaxWindowHeight = 0;
  bool ResizableHorizontally = true;
  bool ResizableVertically = true;
  // The window takes dropped files (DropFiles offers them).
  bool AcceptsFiles = false;
  // How the desktop treats the window while it stands free (EWMH's window
  // types): by its owner (a dialog over the window that owns it, else a
  // window of its own), a pop-up menu at the pointer, or a drop-down list
  // under its control. Pop-ups are override-redirect (no window manager
  // places or decorates them) and hold the pointer and the keyboard while
  // shown.
  static constexpr uint8_t kDesktopByOwner = 0;
  static constexpr uint8_t kDesktopPopupMenu = 1;
  static constexpr uint8_t kDesktopDropDownMenu = 2;
  uint8_t DesktopKind = kDesktopByOwner;

  // --- what the window system asks

  // The control's table of per-control records, where a window's record
  // sits under the window system's tag (the table stays the control's: it
  // goes last, after the control's other members).
  virtual ZPlatformDataTable<16>& ClientPlatformData() = 0;
  // Size and look.
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // The width a collapsed window still paints (its minimal width).
  virtual int32_t ClientMinimalWidth() const = 0;
  virtual bool ClientCollapsed() const = 0;
  virtual ZStyles* ClientStyle() const = 0;
  virtual const ZString& ClientCaption() const = 0;
  // The control's window (itself for a window).
  virtual ZControl* ClientWindow() const = 0;

  // Events: dispatched to the control (its routing), or sent to it alone
  // (forwarded to its window when unanswered and forward is set); the
  // deepest control under a point; the pointer position the window system
  // saw; whether the window takes input now (no modal window above it).
  virtual int32_t DeliverEvent(const ZControlEvent& event) = 0;
  virtual int32_t SendClientEvent(const ZControlEvent& event, bool forward) = 0;
  virtual ZControl* ClientAt(ZPoint point) = 0;
  virtual void SetClientMousePosition(ZPoint point) = 0;
  virtual bool ClientInputAllowed() = 0;
  virtual bool DropClientFiles(const std::vector<ZString>& paths) = 0;

  // Notices: the capture ended, the pointer left, the cursor may change.
  virtual void NoticeCaptureLost() = 0;
  virtual void NoticeHoverEnded() = 0;
  virtual void UpdateClientCursor() = 0;

  // Paint: the window's area painted into a drawer; the dirty area handed
  // over, or the whole control marked dirty; a paint manager made for a
  // new platform window; the OpenGL drawer attached to it.
  virtual void PaintClient(ZDrawer& drawer, const ZRect& area) = 0;
  virtual void FlushClientInvalidation() = 0;
  virtual void InvalidateClient() = 0;
  virtual void EnsureClientPaintManager() = 0;
  virtual void AttachClientOpenGL(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner) = 0;

  // The window's life: activated, asked to close, resized by the user or
  // the server, rescaled to another screen scale.
  virtual void ActivateClientWindow() = 0;
  virtual void CloseClientWindow() = 0;
  virtual void ClientWindowResized(int32_t width, int32_t height) = 0;
  virtual void RescaleClient(double oldScale, double newScale) = 0;

  // Styles: applied, refreshed after a change, told a change comes, laid
  // out again.
  virtual void ApplyClientStyle() = 0;
  virtual void RefreshClientStyle() = 0;
  virtual void PrepareClientStyleChange() = 0;
  virtual void UpdateClientLayout() = 0;

 protected:
  ZWindowClient() = default;
  ~ZWindowClient() = default;
};

// The control framework's part of the GUI singleton's start.
void ZStartControlFramework();
