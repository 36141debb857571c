// Drag and drop between controls of any framework window (one drag at a
// time, held by the GUI singleton), and files dropped on a window.
#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

bool ZControl::CanAcceptDrop(ZControl* source, const ZString& text, ZPoint point) {
  return parent_ != nullptr && parent_->CanAcceptDrop(source, text, point);
}

bool ZControl::AcceptDrop(ZControl* source, const ZString& text, ZPoint point) {
  return parent_ != nullptr && parent_->AcceptDrop(source, text, point);
}

bool ZControl::AcceptFiles(const std::vector<ZString>& files) {
  return parent_ != nullptr && parent_->AcceptFiles(files);
}

void ZControl::StartDragDrop(ZControl* source, const ZString& text) {
  try {
    ZWindows* gui = ZWindows::Instance();
    if (gui == nullptr || source == nullptr) return;
    gui->DragText = text;
    gui->DragSource = source;
    // From now on every move goes to the control under the mouse.
    for (ZControl* c = source; c != nullptr; c = c->parent_) c->CaptureChild = nullptr;
    ZControl* top = source->window_;
    if (top->HasPlatformWindow() && gui->WindowSystem() != nullptr) gui->WindowSystem()->SetMouseCapture(*top, false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZControl::StartDragDrop");
  }
}

void ZControl::FinishDragDrop(ZControl* target, const ZControlEvent& event) {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr || target == nullptr) return;
  ZControl* source = gui->DragSource;
  gui->DragSource = nullptr;
  try {
    if (source != nullptr) {
      const ZPoint point = target->ToLocal(event);
      const bool accepted = target->AcceptDrop(source, ZString(gui->DragText), point);
      source->OnDragDropFinished(target, ZString(gui->DragText), point, accepted);
      source->LeftPressed = false;
      source->ReleaseCaptureOfAncestors();
      source->Invalidate();
    }
    target->LeftPressed = false;
    target->ReleaseCaptureOfAncestors();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZControl::FinishDragDrop");
  }
}

bool ZControl::DropFiles(const std::vector<ZString>& paths) {
  // A window whose dialog runs takes no files.
  if (!IsInputAllowed()) return false;
  const ZPoint mouse = GetMousePosition();
  for (ZControl* c = FindDeepestControlAt(mouse, true); c != nullptr; c = c->parent_)
    if (c->AcceptsFiles) return c->AcceptFiles(paths);
  return false;
}
