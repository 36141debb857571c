// The one seam between the GUI and the platform's windows: every top-level
// control reaches its platform window only through this interface, which
// grows here with the parts of the window system that are built. One object
// per process, owned by the GUI singleton, which runs Init on the GUI
// thread.
//
//   GetCapabilities  bit 0: the platform reports the mouse leaving a
//                    window; bit 1: windows move and resize live
//   Init             start-up on the GUI thread (the platform connection,
//                    the window class name, the primary scale); raises when
//                    the platform cannot be reached
//
// The message loops take the messages of the process's GUI: those posted
// (from any thread), one per timer expiry of the GUI's timer queue, the
// platform's events, paints last. They hold the global GUI lock while they
// run (they run inside a host's call, where the timer queue's own driver
// waits for that lock), so the timers expire in the loop, never twice; a
// waiting loop leaves the lock for its wait alone.
//   ProcessPendingMessages  the messages waiting now, at most 1024 and no
//                    more than 11 timer or paint messages in a row; 0 at
//                    once while the message-pump permit is 0
//   ModalLoop        until the control's modal result is set, its WM_USER
//                    arrives (taken, not dispatched) or WM_QUIT does. A
//                    system may run it on a stack of its own that goes back
//                    to the host between its steps (the X11 one does inside
//                    a host's pump): the call returns when the loop ends
//   EndModal         sets the result unless one is set, and posts the
//                    control's WM_USER so the loop wakes
//   EndModalLoops    the modal loops of one editor (the top-level window
//                    their windows' owners lead to; null: every editor's)
//                    end with Cancel (2), innermost first; other editors'
//                    loops go on. Those of the calling thread have unwound
//                    when it returns; those on another thread's fibers are
//                    hidden and unwind on that thread, at its next entry of
//                    ours. A loop nested below the call ends when the call
//                    returns to it (gui/README.md "Threads")
//   ForsakeModalLoops  before the editor goes: the fibers of its loops that
//                    wait to unwind on another thread are never resumed;
//                    their windows still there, for the caller to take down
//   WindowGone       a window is being destroyed: it leaves every record
//                    that outlives its run (the cancelled loops' windows)
//   ReleaseAfterUnwinds  what a view's close takes down that a cancelled
//                    frame may still touch (a window its opener belongs
//                    to): released at once when none of the editor's
//                    fibers waits to unwind and none of its nested frames
//                    is under way, else once the last has unwound or left,
//                    or at ReleaseUnwound after a forsake
//   ReleaseUnwound   what ReleaseAfterUnwinds kept for the editor,
//                    released now that none of its fibers waits
//   EnterModalFrame, LeaveModalFrame  around a modal window's whole frame
//                    (ZControl::ShowModal): one that waits nested in its
//                    caller holds the system, and what ReleaseAfterUnwinds
//                    keeps for its editor, until it leaves (the system may
//                    go with the leave)
//   Released         the GUI gave the system up (a frame that held it may
//                    see it): nothing of the GUI's is there any more
//   ModalLoopsEnding true while EndModalLoops ends the modal window's
//                    editor, or where no loop can run (no stack could be
//                    had; the user is told why): a window shown modally
//                    then ends as Cancel at once, never shown
//                    (ZControl::ShowModal)
//   InnermostModalOf the innermost modal window of the editor's runs whose
//                    own window is there, or null: where a key the host
//                    passes on goes, as keys at our windows go to it
//   MainLoop         until WM_QUIT; Quit posts it
//
// The platform windows: a top-level control owns one while it is open,
// free or embedded in a host's window (its record hangs in the control's
// platform data table under kWindowDataTag). Every operation takes the
// top-level control; without a record it does nothing and answers false,
// 0, the empty rectangle (0, 0, -1, -1) or the primary values. Rectangles
// are inclusive, in root (screen) coordinates.
//   CreateWindow     the record and the window (an embedded one at (0, 0));
//                    a refusal shows the user a message and leaves no record
//   DestroyWindow    the control is unhooked first, then the window goes,
//                    then the record
//   AttachToParentWindow  (attach true) into the owner's window, or none
//   EmbedInHostWindow  into the host's window at (0, 0) (null: the root);
//                    a refusal is ignored
//   HostWindowExists  whether a host's window id names a window now (a
//                    host's id is outside input; asking never fails)
//   ResizeHostWindow  the host's window that the control is embedded in
//                    sized (not moved); false when it is in none
//   SetWindowRect    an embedded window takes only the size
//   MaximizeWindow / RestoreWindow  the record's own state over the work
//                    area; restoring gives the former rectangle back
//   ShowWindow       from any thread (one without the user-interface lock
//                    posts kShowMessage; the holder maps at once)
//   HideWindow       also starts the GUI's 100 ms click suppression
//   ActivateWindow   the capture released, raised, and the keyboard focus
//                    (kept where it is for a window in a host while the
//                    plug-in keyboard input is off)
//   GetWorkAreaAt    the nearest monitor's work area; null: the primary's
//   GetDpiScale      the record's scale with "HDPI" on, else the primary
//   UpdateDpiScale   re-reads the scale; a change of 1e-10 or more rescales
//                    the control tree (ZControl::Rescale) once
// Other names for these: SetCapture = SetMouseCapture, MoveWindow =
// SetWindowPosition, SetWindowText = SetWindowTitle, Maximize/IsMaximized =
// MaximizeWindow/IsWindowMaximized, Minimize/IsMinimized =
// MinimizeWindow/IsWindowMinimized, Restore = RestoreWindow, GetDrawer =
// GetWindowDrawer, GetCursorScreenPos/GetCursorClientPos =
// GetScreenCursorPos/GetCursorPos, GetKeyModifiers = GetMouseKeyState,
// GetWorkArea(point) = GetWorkAreaAt.
//
// The message-loop counter (ZMessageLoopScope) is the one cross-thread
// guard: while a thread is inside an operation that can make the platform
// deliver messages, a message handled on another thread fails its check.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "graphics/ZDrawer.h"

class ZBitmap;
class ZCursorImage;

class ZControl;
class ZWindows;

// One message of the GUI's queue.
struct ZWindowMessage {
  uint32_t message = 0;
  ZControl* control = nullptr;  // the window it is for, or null
  int64_t wParam = 0;
  int64_t lParam = 0;
};

struct ZWindowSystemDescription {
  int32_t number = 0;
  ZString name;
  ZString author;
};

class ZWindowSystem {
 public:
  static constexpr int32_t kWindowDataTag = 0x44573357;  // "W3WD": a window's record
  static constexpr int32_t kCursorDataTag = 0x44433357;  // "W3CD": a cursor image's

  // Message numbers.
  static constexpr uint32_t kPaintMessage = 0x000F;
  static constexpr uint32_t kQuitMessage = 0x0012;
  static constexpr uint32_t kTimerMessage = 0x0113;
  static constexpr uint32_t kUserMessage = 0x0400;
  static constexpr uint32_t kShowMessage = kUserMessage + 2;  // a window shown for another thread
  static constexpr uint32_t kHideMessage = kUserMessage + 3;
  // Click suppression after hiding a pop-up.
  static constexpr int64_t kClickSuppressionMs = 100;
  // The pointer messages of touches and pens: wParam holds the pointer id
  // in its low 16 bits and the flags below; lParam the screen point (x in
  // the signed low 16 bits, y in the next 16).
  static constexpr uint32_t kPointerUpdateMessage = 0x0245;
  static constexpr uint32_t kPointerDownMessage = 0x0246;
  static constexpr uint32_t kPointerUpMessage = 0x0247;
  static constexpr uint64_t kPointerInContact = 0x40000;
  static constexpr uint64_t kPointerFirstButton = 0x100000;
  static constexpr uint64_t kPointerSecondButton = 0x200000;
  static constexpr uint64_t kPointerThirdButton = 0x400000;
  static constexpr int64_t PointerPoint(ZPoint screen) {
    return static_cast<int64_t>(static_cast<uint16_t>(screen.x)) |
           static_cast<int64_t>(static_cast<uint16_t>(screen.y)) << 16;
  }

  ZWindowSystem() = default;
  virtual ~ZWindowSystem() = default;
  // The owner gives the system up: freed at once, or by the last road of
  // another thread's still under way in it (the X11 system's).
  virtual void Release() { delete this; }
  ZWindowSystem(const ZWindowSystem&) = delete;
  ZWindowSystem& operator=(const ZWindowSystem&) = delete;

  virtual uint32_t GetCapabilities() const { return 3; }
  virtual ZWindowSystemDescription GetDescription() const = 0;
  virtual void Init(ZWindows& gui) = 0;
  void SetInputEnabled(bool mouse, bool keyboard) {
    MouseInputEnabled = mouse;
    KeyboardInputEnabled = keyboard;
  }
  // Told when a window's hover and pressed controls were reset.
  virtual void OnPointerStateReset(ZControl&) {}
  virtual bool PlatformQuery(ZControl&) const { return false; }
  // The controls move their windows themselves.
  virtual bool BeginSystemMove(ZControl&) { return false; }
  // No control lies under the mouse.
  virtual void ResetCursor(ZControl&) {}

  // At every GUI tick, under the global GUI lock: the platform's own
  // upkeep between loops (answers other programs are waiting for).
  virtual void OnGuiTick() {}

  virtual int32_t ProcessPendingMessages() = 0;
  virtual void ModalLoop(ZControl& modal) = 0;
  virtual void EndModal(ZControl& modal, int32_t result) = 0;
  virtual void EndModalLoops(const ZControl* /*editor*/) {}
  virtual bool ModalLoopsEnding(const ZControl& /*modal*/) { return false; }
  virtual ZControl* InnermostModalOf(const ZControl& /*editor*/) { return nullptr; }
  virtual std::vector<ZControl*> ForsakeModalLoops(const ZControl& /*editor*/) { return {}; }
  virtual void WindowGone(const ZControl& /*window*/) {}
  virtual void ReleaseAfterUnwinds(const ZControl& /*editor*/, std::function<void()> release) { release(); }
  virtual void ReleaseUnwound(const ZControl& /*editor*/) {}
  virtual void EnterModalFrame(const ZControl& /*modal*/) {}
  virtual void LeaveModalFrame(const ZControl& /*modal*/) {}
  virtual bool Released() const { return false; }
  virtual void MainLoop() = 0;
  virtual void Quit() = 0;

  // Any thread: the message joins the queue and wakes a waiting loop.
  // False when the queue is full (10000 waiting, as the platforms allow).
  virtual bool PostMessage(const ZWindowMessage& message) = 0;

  // --- screens
  // The screen scale of a window: its own when the platform reports one,
  // else the primary scale.
  virtual double GetDpiScale(const ZControl&) const { return PrimaryScale; }
  // The work area of the monitor at a point, or of the primary monitor
  // without one (inclusive; the usable desktop, for fitting windows).
  virtual ZRect GetWorkAreaAt(const ZPoint* point) const = 0;

  // --- platform windows
  virtual void CreateWindow(ZControl&, const ZString& /*title*/, bool /*inTaskbar*/, ZPoint /*position*/,
                            int32_t /*width*/, int32_t /*height*/, bool /*embedded*/) {}
  virtual void DestroyWindow(ZControl&) {}
  virtual void AttachToParentWindow(ZControl&, ZControl* /*owner*/, bool /*attach*/) {}
  virtual void EmbedInHostWindow(ZControl&, uint64_t /*host*/) {}
  virtual uint64_t GetNativeWindow(ZControl&) { return 0; }
  virtual bool HostWindowExists(uint64_t /*host*/) { return false; }
  virtual bool ResizeHostWindow(ZControl&, int32_t /*width*/, int32_t /*height*/) { return false; }
  virtual bool IsWindowVisible(ZControl&) { return false; }
  virtual void SetWindowTitle(ZControl&) {}
  virtual void SetWindowPosition(ZControl&, ZPoint) {}
  virtual void SetWindowRect(ZControl&, const ZRect&) {}
  virtual ZRect GetWindowRect(ZControl&) { return ZRect(); }
  virtual void MaximizeWindow(ZControl&) {}
  virtual void RestoreWindow(ZControl&) {}
  virtual void MinimizeWindow(ZControl&) {}
  virtual bool IsWindowMaximized(ZControl&) { return false; }
  virtual bool IsWindowMinimized(ZControl&) { return false; }
  virtual void ShowWindow(ZControl&) {}
  virtual void HideWindow(ZControl&) {}
  virtual void ActivateWindow(ZControl&) {}
  virtual ZControl* GetForegroundControl() { return nullptr; }
  virtual ZRect GetWorkArea(ZControl&) { return ZRect(); }
  virtual void UpdateDpiScale(ZControl&) {}
  void RefreshDpiScale(ZControl& control) { UpdateDpiScale(control); }

  // --- painting: rectangles of the window (inclusive); the platform area
  // (left, top) to (right + 1, bottom + 1) waits for paint.
  virtual void InvalidateRect(ZControl&, const ZRect&) {}
  // The waiting paint of the window, now.
  virtual void UpdateWindow(ZControl&) {}
  // The drawer that paints the window outside a paint, its clip the whole
  // drawer; null without a window.
  virtual ZDrawer* GetWindowDrawer(ZControl&) { return nullptr; }
  // The window's pixels, fully opaque, after painting what waits.
  virtual bool GetScreenshot(ZControl&, ZBitmap&) { return false; }
  // How the window draws now: in software as asked, through the OpenGL
  // drawer, or in software although OpenGL was asked for when it was made
  // (the GL renderer a software rasteriser the user did not ask for, or
  // OpenGL refused the window).
  enum class Drawing { kSoftware, kOpenGL, kSoftwareFallback };
  virtual Drawing GetDrawing(ZControl&) { return Drawing::kSoftware; }
  // The outline of a window being dragged (screen coordinates), inverted
  // on the screen: four nested focus frames; the same call again removes
  // it. Only for a system that does not move windows live (capability bit
  // 1 clear).
  virtual void DrawDragFrame(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/) {}

  // --- the pointer: its position in the control's window, and the
  // modifier byte of the buttons and keys held now
  virtual ZPoint GetCursorPos(ZControl&) { return ZPoint(); }
  virtual uint8_t GetMouseKeyState() { return 0; }
  virtual ZPoint GetScreenCursorPos() { return ZPoint(); }
  // Cursor numbers 0 to 15 show the platform's standard cursors (13 none);
  // any other number the image's cursor, built once. Raises "Could not
  // create system cursor." when the platform refuses one.
  virtual void SetCursor(ZControl&, ZCursorImage*, int32_t /*number*/) {}
  // Moves the mouse to a point of the control's window unless it is there;
  // the warp itself gives no move event. False while warping is forbidden.
  virtual bool SetCursorPos(ZControl&, ZPoint) { return false; }
  // The control's window takes every mouse event (true) or gives any
  // capture back; every end of a capture is told as capture lost.
  virtual void SetMouseCapture(ZControl&, bool /*capture*/) {}
  // One notice (ZControl::EndHover) when the mouse next leaves the
  // window.
  virtual void TrackMouseLeave(ZControl&, bool /*track*/) {}
  // While a pop-up (the top menu of a chain) is shown, the pointer stays
  // with the process: a press outside every window of the process reaches
  // the pop-up as a focus loss to no window (a kFocus event with
  // focusGained false and no other window). Null gives the grab back; a
  // capture that ends takes the grab again for the pop-up still shown.
  virtual void SetPopupGrab(ZControl* /*popup*/) {}

  // --- state read by the other parts
  ZWindows* Gui = nullptr;
  double PrimaryScale = 1.0;  // the scale of windows whose own cannot be read
  int64_t GuiThread = 0;      // the thread that ran Init
  bool MouseInputEnabled = true;
  bool KeyboardInputEnabled = true;
  bool StandardCursorsAvailable = false;
  bool MouseWarpingAllowed = true;
  int64_t ModalStartMs = 0;  // CLOCK_MONOTONIC, when the last modal loop began
  const ZString& ClassName() const { return className_; }

  // While set, every framework window but this one leaves its messages to
  // default processing (the manual generator's captures).
  static inline ZControl* ExclusiveWindow = nullptr;
  // How a modal window that cannot run its loop (no stack could be had)
  // tells the user why, over its editor (null: none): a box that needs no
  // loop of its own, installed by the GUI module (while none is,
  // ZShowErrorMessage), which goes with that editor's EndModalLoops as
  // the editor's other windows do.
  using LooplessErrorShower = void (*)(ZControl* editor, const ZString& message);
  using LooplessErrorCloser = void (*)(const ZControl* editor);
  static inline LooplessErrorShower ShowErrorWithoutLoop = nullptr;
  static inline LooplessErrorCloser CloseErrorWithoutLoop = nullptr;

  // --- the message-loop counter (ZMessageLoopScope)
  int32_t MessageLoopCounter() const;

 protected:
  // "ZWindow" and this object's address in upper-case hexadecimal.
  void BuildClassName();

 private:
  friend class ZMessageLoopScope;

  ZString className_;
  mutable ZCriticalSection counterLock_;
  int32_t counter_ = 0;
  int64_t counterThread_ = 0;
};

// Enter: the counter raised for the scope's duration, the calling thread
// recorded. Check: raises "MessageLoopCounter not available." when another
// thread holds the counter above 0.
class ZMessageLoopScope {
 public:
  enum Mode { kEnter, kCheck };
  ZMessageLoopScope(ZWindowSystem& system, Mode mode);
  ~ZMessageLoopScope();
  ZMessageLoopScope(const ZMessageLoopScope&) = delete;
  ZMessageLoopScope& operator=(const ZMessageLoopScope&) = delete;

 private:
  ZWindowSystem& system_;
  Mode mode_;
};
