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

#include "gui/windows/ZWindowSystem.h"

struct _XDisplay;

class ZX11WindowSystem : public ZWindowSystem {
 public:
  ZX11WindowSystem() = default;
  // Closes the connection (the server destroys the windows left on it).
  ~ZX11WindowSystem() override;

  ZWindowSystemDescription GetDescription() const override;
  void Init(ZWindows& gui) override;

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

 private:
  _XDisplay* display_ = nullptr;
  double resourceDpi_ = 0.0;
};
