/*
 * Builds a text editor window on the stack for each question, runs it modally and copies the texts
 * back only after Ok. The one-line and multi-line dialogs share AskText; the one with information
 * fills a second edit itself, and all go through RunModal. The preset manager reaches the latter
 * through PresetInfoDialog, once InstallEditDialogWithInfo has registered it.
 */
#include "gui/dialogs/ZEditDialogs.h"

#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"
#include "gui/dialogs/ZDialogCaption.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/standard/ZEdit.h"

namespace {

// The caption is attached before the window shows. The guard must be a named local: a temporary
// would end before ShowModal starts.
int32_t RunModal(ZTextEditorWindow& window) {
  AttachDialogCaption(window);
  const ZModalCursorGuard cursor(window);
  return window.ShowModal();
}

bool AskText(ZControl& owner, const char* name, int32_t layout, const ZString& caption, ZString& text,
             bool allowCancel, const ZCharacterFilter* filter, bool masked) {
  ZTextEditorWindow window(owner, ZString(name), caption, text, allowCancel, filter, masked, layout, false);
  if (RunModal(window) != 1) return false;
  text = window.Text();
  return true;
}

// The preset manager asks for a new preset's name and information through
// its editor window: a control as well (the plug-in window), or one that
// names the control it stands for (a control's preset commands); one with
// neither has nothing to show the dialog over: Cancel.
bool PresetInfoDialog(ZPluginEditorWindow* owner, const ZString& prompt, ZString& name, const ZString& infoCaption,
                      ZString& info) {
  // A cross-cast between unrelated bases, which yields null for a null owner too; hence the
  // separate owner test before DialogOwner.
  ZControl* window = dynamic_cast<ZControl*>(owner);
  if (window == nullptr && owner != nullptr) window = owner->DialogOwner();
  return window != nullptr && EditDialogWithInfo(*window, prompt, name, infoCaption, info);
}

}  // namespace

bool EditDialog(ZControl& owner, const ZString& caption, ZString& text, bool allowCancel,
                const ZCharacterFilter* filter, bool masked) {
  return AskText(owner, "EditDialog", ZTextEditorWindow::kSingleLine, caption, text, allowCancel, filter, masked);
}

bool EditDialogMultiLine(ZControl& owner, const ZString& caption, ZString& text, bool allowCancel,
                         const ZCharacterFilter* filter, bool masked) {
  return AskText(owner, "EditDialogMultiLine", ZTextEditorWindow::kMultiLine, caption, text, allowCancel, filter,
                 masked);
}

bool EditDialogWithInfo(ZControl& owner, const ZString& caption, ZString& name, const ZString& infoCaption,
                        ZString& info, bool allowCancel, const ZCharacterFilter* filter, bool masked) {
  ZTextEditorWindow window(owner, ZString("EditDialogWithInfo"), caption, name, allowCancel, filter, masked,
                           ZTextEditorWindow::kLineAndText, false);
  // The edit is the window's, so it is not deleted here and may be used only while the window
  // lives. kLineAndText is the layout chosen to provide it.
  ZEdit* information = window.SecondEdit();
  information->SetCaption(infoCaption, 1);
  information->SetText(info);
  if (RunModal(window) != 1) return false;
  name = window.Text();
  information->GetText(info);
  return true;
}

// The text is taken by value and the result of RunModal dropped, so nothing returns to the caller.
void ShowTextWindow(ZControl& owner, const ZString& caption, ZString text) {
  ZTextEditorWindow window(owner, ZString("EditDialogMultiLine"), caption, text, false, nullptr, false,
                           ZTextEditorWindow::kMultiLine, true);
  RunModal(window);
}

void InstallEditDialogWithInfo() { ZEditDialogWithInfo::Install(&PresetInfoDialog); }
