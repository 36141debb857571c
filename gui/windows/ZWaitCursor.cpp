// The wait cursor every framework window shows while the GUI is busy.
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"

namespace {

void RefreshCursors(ZWindows& gui) {
  for (ZControl* window : gui.Windows) ZWindowClient::Of(*window).UpdateClientCursor();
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
