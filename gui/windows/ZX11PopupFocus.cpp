// The keyboard focus a pop-up of ours takes and gives back. A pop-up (a
// menu, a list, a value entry: override-redirect, so no window manager
// sees it) takes the focus from whichever window had it, most often a
// host's window around our editor. Left to X, the focus of a window that
// unmaps reverts to its parent, the root, and a window manager then gives
// it to a window of its own choice (a host's main window rather than the
// plug-in's window, whose keys then go to the host's shortcuts). So the
// pop-up gives it back to the window it took it from as it hides, as a
// host's own pop-ups do.
#include <X11/Xlib.h>

#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

void ZX11WindowSystem::NoteFocusBeforePopup(ZX11WindowData& data) {
  // Activated again while shown (back from a sub-menu), it keeps the first.
  if (!data.OverrideRedirect || data.FocusBefore != 0) return;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == static_cast<Window>(data.Window)) return;
  data.FocusBefore = focus;
}

void ZX11WindowSystem::GiveFocusBackFromPopup(ZX11WindowData& data) {
  const Window before = static_cast<Window>(data.FocusBefore);
  data.FocusBefore = 0;
  if (before == 0 || !data.Mapped) return;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // Where the user has put the focus since (a click into another window
  // under a window manager), it stays.
  if (focus != static_cast<Window>(data.Window)) return;
  // Only a viewable window takes the focus (BadMatch otherwise); one gone
  // meanwhile leaves it to X's revert.
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, before, &attributes) == 0 || attributes.map_state != IsViewable) return;
  XSetInputFocus(display_, before, RevertToParent, CurrentTime);
}
