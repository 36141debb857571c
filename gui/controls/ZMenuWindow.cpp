#include "gui/controls/ZMenuWindow.h"

#include "gui/windows/ZWindowsModule.h"

// The owner window of the control's module: a control made on it is a
// window of its own.
ZControl* ZMenuWindow::ParentFor(ZControl& control) {
  if (control.IsOwnerWindow()) return &control;
  ZWindowsModule* module = control.Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

void ZMenuWindow::MakePopup(ZControl& popup, ZControl& control) {
  popup.CreateWindow(control.IsOwnerWindow() ? nullptr : &control, ZString(""), 1, {0, 0}, {1, 1}, false);
  popup.ActivatesOnEveryMouseMessage = true;
  popup.ClosesOnFocusLoss = true;
  popup.AutoSaveState = false;
  popup.DragAreaByStyle = false;
  popup.CentreOnScreen = false;
  popup.CaptionKind = 0;
  popup.DesktopKind = kDesktopPopupMenu;
  popup.UpdateLayout();
  popup.ControlType = 23;
}

ZMenuWindow::ZMenuWindow(ZControl& control, const ZString& name) : ZControl(ParentFor(control), name) {
  MakePopup(*this, control);
}
