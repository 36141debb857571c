#include "gui/dialogs/ZModalCursorGuard.h"

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

// The foreground window shows the changed cursor at once, not only after
// the mouse moves; a foreign foreground window is none of ours to touch.
void RefreshForegroundCursor() {
  ZWindowSystem* system = ZControlWindowSystem();
  if (system == nullptr) return;
  if (ZControl* foreground = system->GetForegroundControl())
    if (foreground->HasPlatformWindow()) foreground->Window()->UpdateCursor();
}

}  // namespace

ZModalCursorGuard::ZModalCursorGuard(ZControl& window) : window_(window) {
  if (ZWindows* gui = ZWindows::Instance()) {
    saved_ = gui->CursorOverride;
    gui->CursorOverride = -1;
  }
  RefreshForegroundCursor();
}

ZModalCursorGuard::~ZModalCursorGuard() {
  if (ZWindows* gui = ZWindows::Instance()) gui->CursorOverride = saved_;
  RefreshForegroundCursor();
}
