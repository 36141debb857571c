#include "gui/controls/ZMenuWindow.h"

#include "gui/windows/ZWindowsModule.h"

namespace {

// The owner window of the control's module: a control made on it is a
// window of its own.
ZControl* RootOf(ZControl& control) {
  if (control.IsOwnerWindow()) return &control;
  ZWindowsModule* module = control.Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

}  // namespace

ZMenuWindow::ZMenuWindow(ZControl& control, const ZString& name) : ZControl(RootOf(control), name) {
  CreateWindow(control.IsOwnerWindow() ? nullptr : &control, ZString(""), 1, {0, 0}, {1, 1}, false);
  ActivatesOnEveryMouseMessage = true;
  ClosesOnFocusLoss = true;
  AutoSaveState = false;
  DragAreaByStyle = false;
  CentreOnScreen = false;
  CaptionKind = 0;
  UpdateLayout();
  ControlType = 23;
}
