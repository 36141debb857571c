// The dialogs that ask the user for a text or show one, each the text
// editor window (gui/standard/ZTextEditorWindow.h) under its own window
// name and layout:
//
//   EditDialog           "EditDialog", one line
//   EditDialogMultiLine  "EditDialogMultiLine", several lines
//   EditDialogWithInfo   "EditDialogWithInfo", a name above a captioned
//                        information text
//   ShowTextWindow       "EditDialogMultiLine" with Ok alone, its size
//                        remembered
//   EditDialogNonModal   "EditDialog", one line, not modal
//
// The modal ones run under a ZModalCursorGuard and answer true only for Ok
// (result 1), the texts then replaced by the edits'; Cancel, Escape, a
// close by the system or a window that could not be shown answer false and
// leave the texts alone. allowCancel adds "Cancel" after "Ok"; filter is
// the edit's input filter (null: any text); masked shows "#" for every
// character. EditDialogNonModal returns at once with the shown window,
// which the caller owns: Ok hands the text to the listener (Entered),
// deleting the window first detaches the listener.
//
// User-interface thread only (the modal ones run a modal loop, ZControl::ShowModal).
#pragma once

#include <type_traits>

#include "core/ZString.h"
#include "gui/dialogs/ZDialogCaption.h"
#include "gui/standard/ZTextEditorWindow.h"

class ZCharacterFilter;
class ZControl;

bool EditDialog(ZControl& owner, const ZString& caption, ZString& text, bool allowCancel = true,
                const ZCharacterFilter* filter = nullptr, bool masked = false);
bool EditDialogMultiLine(ZControl& owner, const ZString& caption, ZString& text, bool allowCancel = true,
                         const ZCharacterFilter* filter = nullptr, bool masked = false);
bool EditDialogWithInfo(ZControl& owner, const ZString& caption, ZString& name, const ZString& infoCaption,
                        ZString& info, bool allowCancel = true, const ZCharacterFilter* filter = nullptr,
                        bool masked = false);
void ShowTextWindow(ZControl& owner, const ZString& caption, ZString text);

template <typename R>
ZTextEditorWindow* EditDialogNonModal(ZControl& owner, const ZString& caption, const ZString& text, R* receiver,
                                      void (std::type_identity_t<R>::*listener)(ZTextEntered*), bool allowCancel,
                                      const ZCharacterFilter* filter = nullptr, bool masked = false) {
  auto* dialog = new ZTextEditorWindow(owner, ZString("EditDialog"), caption, text, allowCancel, filter, masked,
                                       ZTextEditorWindow::kSingleLine, false);
  if (receiver != nullptr) dialog->Entered.AddListener(receiver, listener);
  AttachDialogCaption(*dialog);
  dialog->ShowNonModal();
  return dialog;
}

// Installs EditDialogWithInfo as the preset manager's name-and-information
// dialog (gui/ZEditDialogWithInfo.h); the GUI module does it at start-up.
void InstallEditDialogWithInfo();
