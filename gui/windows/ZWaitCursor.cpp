// The wait cursor every framework window shows while the GUI is busy.
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"

namespace {

void RefreshCursors(ZWindows& gui) {
  for (ZControl* window : gui.Windows) window->UpdateCursor();
}

}  // namespace

void ZWindows::BeginWaitCursor() {
  CursorOverride = 1;
  RefreshCursors(*this);
}

void ZWindows::EndWaitCursor() {
  CursorOverride = -1;
  RefreshCursors(*this);
}
