#include "gui/files/ZSystemFileDialog.h"

#include <memory>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/dialogs/ZDialogCaption.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZPlainFileName.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"

namespace {

bool AgreesToOverwrite(ZControl& dialog, const ZString& path) {
  auto question = std::make_unique<ZStmlContentDocument>();
  question->document.SetText(
      ZFormatter(ZString("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>"))
          .AddString(path)
          .Result());
  return ZMessageBox::AskQuestion(&dialog, ZControlContentRef::FromStml(question.release()), false);
}

int32_t Run(ZFileDialog& dialog) {
  AttachDialogCaption(dialog);
  const ZModalCursorGuard cursor(dialog);
  return dialog.ShowModal();
}

}  // namespace

ZString ShowSystemFileDialog(ZControl* owner, bool save, const ZString& title, const ZFileFilterList* filters) {
  try {
    ZFileDialog dialog(owner, ZString(save ? "SystemFileDialogSave" : "SystemFileDialogOpen"), save, title, filters,
                       ZString());
    // The dialog shows again until the answer is one a caller can use.
    while (Run(dialog) == 1) {
      const ZString path = dialog.GetPath();
      if (save && !ZIsPlainFileName(dialog.GetFileName())) {
        ZMessageBox::ShowError(&dialog, ZString("Invalid file name."));
        continue;
      }
      if (!save && (path.IsEmpty() || !ZFile::FileExists(path) || ZFile::DirectoryExists(path))) {
        ZMessageBox::ShowInformation(&dialog, ZString("You have to select a file."));
        continue;
      }
      if (save && ZFile::FileExists(path) && !AgreesToOverwrite(dialog, path)) continue;
      return path;
    }
  } catch (const ZException& e) {
    ZMessageBox::ShowError(owner, e.Message());
  }
  return ZString();
}

bool LoadAudioFileWithDialog(ZControl* owner, ZSampleBuffer& buffer, const ZString& title,
                             const ZString& settingsName, ZString* chosen, const ZString& root) {
  ZString path;
  {
    ZFileDialog dialog(owner, settingsName.IsEmpty() ? ZString("LoadAudio") : settingsName, false,
                       title.IsEmpty() ? ZString("Load audio file") : title, &AudioFileFilterList(), root);
    if (Run(dialog) != 1) return false;
    path = dialog.GetPath();
  }
  if (chosen != nullptr) *chosen = path;
  try {
    buffer.LoadFile(path);
    buffer.SetName(path);
    return true;
  } catch (const ZException&) {
    // The path tells the user which file; the reader's words do not help.
    ZMessageBox::ShowError(owner, ZControlContentRef::FromString(
                                      ZFormatter(ZString("Error loading file \"{0}\".")).AddString(path).Result(), 24));
    return false;
  }
}
