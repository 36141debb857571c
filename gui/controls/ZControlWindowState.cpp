// A window's collapsed and maximised states and the modifier keys, as the
// caption's double click and buttons ask for them.
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

bool ZControl::IsMaximized() {
  ZWindowSystem* system = ZControlWindowSystem();
  return system != nullptr && HasPlatformWindow() && system->IsWindowMaximized(*this);
}

namespace {

// Only a window that can be resized is maximised or restored; a move or
// resize in progress ends with it.
void ChangeMaximized(ZControl& w, bool maximized) {
  ZWindowSystem* system = ZControlWindowSystem();
  if (system == nullptr || !w.HasPlatformWindow() || (!w.ResizableHorizontally && !w.ResizableVertically)) return;
  system->SetMouseCapture(w, false);
  if (maximized)
    system->MaximizeWindow(w);
  else
    system->RestoreWindow(w);
  w.MoveResizeEdges = 0;
  w.MoveTracking = false;
}

}  // namespace

void ZControl::Maximize() { ChangeMaximized(*this, true); }

void ZControl::Restore() { ChangeMaximized(*this, false); }

uint8_t ZControl::GetKeyModifiers() const {
  // A control whose window is not on the screen has no keys held over it.
  ZWindowSystem* system = ZControlWindowSystem();
  return system != nullptr && window_->HasPlatformWindow() ? static_cast<uint8_t>(system->GetMouseKeyState()) : 0;
}
