#include "gui/ZLoadAudioFile.h"

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFileFilter.h"

bool LoadAudioFile(ZControl* owner, ZSampleBuffer& sample, const ZString& path) {
  try {
    sample.LoadFile(path);
    return true;
  } catch (const ZException& error) {
    ZFormatter message(ZString("Error loading file \"{0}\"."));
    message.AddString(path);
    ZString text = message.Result();
    if (!error.Message().IsEmpty()) {
      text.Append(ZString(" "));
      text.Append(error.Message());
    }
    ZMessageBox::ShowError(owner, text, ZString());
    return false;
  }
}

bool LoadAudioFileWithDialog(ZControl* owner, ZSampleBuffer& sample, const ZString& title, const ZString& dialogName,
                             ZString* path, const ZString& defaultName) {
  ZFileFilterList filters;
  filters.Add(ZString("Audio files"), ZString("wav;aif;aiff;flac;mp3;zaf"));
  ZFileDialog dialog(owner, dialogName, false, title, &filters, defaultName);
  if (dialog.ShowModal() != 1) return false;
  const ZString chosen = dialog.GetPath();
  if (!LoadAudioFile(owner, sample, chosen)) return false;
  if (path != nullptr) *path = chosen;
  return true;
}
