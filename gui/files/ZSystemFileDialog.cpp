/*
 * Both entry points build a ZFileDialog on the stack, hand it to Run and read its path only when
 * the modal loop answers 1. Cancelling therefore gives an empty path or false without a message,
 * while a caught ZException is turned into a message box.
 */
#include "gui/files/ZSystemFileDialog.h"

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/dialogs/ZDialogCaption.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFileFilter.h"

namespace {

int32_t Run(ZFileDialog& dialog) {
  AttachDialogCaption(dialog);
  // The guard outlives the return expression, so it spans the whole modal loop.
  const ZModalCursorGuard cursor(dialog);
  return dialog.ShowModal();
}

}  // namespace

ZString ShowSystemFileDialog(ZControl* owner, bool save, const ZString& title, const ZFileFilterList* filters) {
  try {
    ZFileDialog dialog(owner, ZString(save ? "SystemFileDialogSave" : "SystemFileDialogOpen"), save, title, filters,
                       ZString());
    // The dialog itself asks before overwriting and refuses names it
    // cannot use.
    if (Run(dialog) == 1) return dialog.GetPath();
  } catch (const ZException& e) {
    ZMessageBox::ShowError(owner, e.Message());
  }
  return ZString();
}

bool LoadAudioFileWithDialog(ZControl* owner, ZSampleBuffer& buffer, const ZString& title,
                             const ZString& settingsName, ZString* chosen, const ZString& root) {
  ZString path;
  {
    // The inner block destroys the dialog before the file is loaded or an error box opens. It lies
    // outside the try, so an exception from the dialog itself goes on to the caller.
    ZFileDialog dialog(owner, settingsName.IsEmpty() ? ZString("LoadAudio") : settingsName, false,
                       title.IsEmpty() ? ZString("Load audio file") : title, &AudioFileFilterList(), root);
    if (Run(dialog) != 1) return false;
    path = dialog.GetPath();
  }
  if (chosen != nullptr) *chosen = path;
  try {
    buffer.LoadFile(path);
    // A throw from LoadFile skips this line.
    buffer.SetName(path);
    return true;
  } catch (const ZException&) {
    // The path tells the user which file; the reader's words do not help.
    ZMessageBox::ShowError(owner, ZControlContentRef::FromString(
                                      ZFormatter(ZString("Error loading file \"{0}\".")).AddString(path).Result(), 24));
    return false;
  }
}
