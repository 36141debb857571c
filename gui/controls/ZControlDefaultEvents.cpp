// What the base control does with the events a derived control leaves
// alone: Tab and the arrows move the focus, Escape cancels a drag or closes
// the window, a right click offers the control's help, a pop-up run ends
// when its window loses the focus; and the previews every level of the
// routing runs first.
#include <memory>

#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"

namespace {

bool MovesFocus(int32_t key) {
  return key == ZControlEvent::kTabKey || (key >= ZControlEvent::kLeftKey && key <= ZControlEvent::kDownKey);
}

}  // namespace

int32_t ZControl::OnEvent(const ZControlEvent& event) {
  switch (event.type) {
    case ZControlEvent::kRightUp:
      if (!IsWindow() && !HelpText.IsEmpty() && RightClicked.ListenerCount() == 0) return ShowHelpMenu();
      return 0;
    case ZControlEvent::kKeyDown:
      switch (event.keyCode) {
        case ZControlEvent::kTabKey:
          if ((event.modifiers & ZControlEvent::kShiftKey) != 0)
            FocusPrevious();
          else
            FocusNext();
          return 1;
        case ZControlEvent::kEscapeKey: {
          ZWindows* gui = ZWindows::Instance();
          if (gui != nullptr && gui->DragSource != nullptr) {
            gui->DragSource = nullptr;
            OnDragDropFinished(this, ZString(gui->DragText), ZPoint{0, 0}, false);
            return 1;
          }
          if (!window_->CloseOnEscape) return 0;
          // Handled even when the window refused to close.
          if (window_->CanClose()) window_->CloseWindow();
          return 1;
        }
        case ZControlEvent::kLeftKey:
        case ZControlEvent::kUpKey:
          FocusPrevious();
          return 1;
        case ZControlEvent::kRightKey:
        case ZControlEvent::kDownKey:
          FocusNext();
          return 1;
        default:
          return 0;
      }
    case ZControlEvent::kKeyUp:
      if (MovesFocus(event.keyCode)) return 1;
      if (event.keyCode == ZControlEvent::kEscapeKey) return window_->CloseOnEscape ? 1 : 0;
      return 0;
    case ZControlEvent::kFocus:
      if (!event.focusGained && IsWindow() && Running && ClosesOnFocusLoss && FindRunningOwnedWindow() == nullptr)
        EndModal(2);
      for (ZControl* child : children_.ToVector()) child->OnEvent(event);
      return 0;
    default:
      return 0;
  }
}

int32_t ZControl::ShowHelpMenu() {
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
  // Without a menu maker nothing is shown: as a menu closed without a
  // choice.
  if (menu == nullptr) return 0;
  menu->AddContentItem(ZControlContentRef::FromString(ZString("Help"), 24),
                       ZString("Displays information about the control."), 30, 2, true);
  if (menu->RunModal() == 2) ShowHelp(window_->Module(), 0, this);
  return 1;
}

int32_t ZControl::PreviewEvent(ZControl* under, ZControlEvent& event) {
  (void)under;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kRightDown:
    case ZControlEvent::kMiddleDown:
      // Any press ends a drag silently; nobody is told.
      if (ZWindows* gui = ZWindows::Instance()) gui->DragSource = nullptr;
      return 0;
    case ZControlEvent::kLeftUp:
      return IsWindow() && EndMoveResize({event.x, event.y}) ? 1 : 0;
    case ZControlEvent::kMove:
      return IsWindow() && TrackMoveResize({event.x, event.y}) ? 1 : 0;
    case ZControlEvent::kKeyDown:
      UpdateCursor();
      return PostShortcut(event, true) ? 1 : 0;
    case ZControlEvent::kKeyUp:
      UpdateCursor();
      return Shortcuts.HasMatch(static_cast<uint32_t>(event.keyCode), event.modifiers, true) ? 1 : 0;
    default:
      return 0;
  }
}

void ZControl::ExportHelpInfo(ZDataNode& node) {
  if (!HelpText.IsEmpty()) node.SetAttribute(ZHashedName("info"), ZVariant(HelpText));
}
