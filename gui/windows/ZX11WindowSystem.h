// The window system on X11 through Xlib: the one implementation of
// ZWindowSystem on this platform.
//
// Making one needs no display. Init opens the connection to the display
// that DISPLAY names (raising "Could not open the X display \"{0}\"."
// when it cannot), builds the window class name that every window of this
// object carries as its WM_CLASS, and with "HDPI" on reads the primary
// scale from the Xft.dpi resource of the root window's RESOURCE_MANAGER:
// max(dpi / 96, 1.0); with "HDPI" off it reads nothing and keeps 1.0.
//
// Background windows are unmapped 1 x 1 override-redirect windows: the
// owners of selections and the like, never shown.
//
// Xlib is called on the GUI thread only (whichever thread holds the global
// GUI lock for UI work). Protocol errors on our connections go to a handler
// of our own (Xlib's default one ends the process) that counts them; those
// of any other connection in the process go on to the handler installed
// before ours.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "gui/windows/ZWindowSystem.h"

struct _XDisplay;
union _XEvent;
class ZTimerQueue;
class ZX11Clipboard;

class ZX11WindowSystem : public ZWindowSystem {
 public:
  // Makes the posted queue's wake-up (an eventfd); raises when the system
  // refuses one.
  ZX11WindowSystem();
  // Hands the clipboard on (see ZX11Clipboard) and closes the connection
  // (the server destroys the windows left on it).
  ~ZX11WindowSystem() override;

  ZWindowSystemDescription GetDescription() const override;
  // Also takes the GUI singleton's timer queue as the loops' timers, and
  // installs its clipboard as the process's.
  void Init(ZWindows& gui) override;
  // Answers the clipboard's waiting selection requests (no X call while
  // the clipboard has no window).
  void OnGuiTick() override;

  int32_t ProcessPendingMessages() override;
  void ModalLoop(ZControl& modal) override;
  void EndModal(ZControl& modal, int32_t result) override;
  void MainLoop() override;
  void Quit() override;
  bool PostMessage(const ZWindowMessage& message) override;
  // The default screen's size (work areas of panels and docks are not
  // subtracted); 1920 x 1080 before Init.
  ZRect GetWorkAreaAt(const ZPoint* point) const override;

  // The timers whose expiries the loops take as timer messages (a test's
  // queue on a clock of its own); null: none.
  void UseTimers(ZTimerQueue* timers) { timers_ = timers; }

  // Raises "Could not create temporary background window." without a
  // connection or when the server refuses.
  uint64_t CreateBackgroundWindow();
  void DestroyBackgroundWindow(uint64_t window);

  // The connection; null before Init.
  _XDisplay* Display() const { return display_; }
  // The Xft.dpi that Init read, or 0 when it read none.
  double ResourceDpi() const { return resourceDpi_; }
  // Protocol errors on the process's window-system connections so far.
  static int32_t ProtocolErrorCount();

 protected:
  // A posted message dispatched (the window procedure's, once windows
  // exist): nothing to do yet.
  virtual void HandlePostedMessage(const ZWindowMessage&) {}
  // An X event dispatched (the clipboard's selection traffic).
  virtual void HandleEvent(_XEvent& event);

 private:
  // Where a loop's next message is: the posted queue, a due timer, the
  // connection; kNone: nothing waits (without waiting).
  enum Source { kNone, kPosted, kTimer, kEvent };
  Source NextSource(bool wait, ZWindowMessage& posted);
  // Until a message may be there: a post, the connection's data or the
  // next due time.
  void WaitForMessage();
  void Dispatch(Source source, const ZWindowMessage& posted);

  _XDisplay* display_ = nullptr;
  double resourceDpi_ = 0.0;
  ZTimerQueue* timers_ = nullptr;
  int wakeFd_ = -1;
  std::mutex postedLock_;
  std::deque<ZWindowMessage> posted_;
  std::unique_ptr<ZX11Clipboard> clipboard_;
};
