/*
 * Turns a ZException from the sample's loader into an error box and a false result; exceptions of
 * unrelated types pass on to the caller.
 */
#include "gui/ZLoadAudioFile.h"

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZMessageBox.h"

bool LoadAudioFile(ZControl* owner, ZSampleBuffer& sample, const ZString& path) {
  try {
    sample.LoadFile(path);
    return true;
  } catch (const ZException& error) {
    ZFormatter message(ZString("Error loading file \"{0}\"."));
    message.AddString(path);
    ZString text = message.Result();
    // An exception without a message adds nothing, so the text then ends at the period, without a
    // trailing space.
    if (!error.Message().IsEmpty()) {
      text.Append(ZString(" "));
      text.Append(error.Message());
    }
    ZMessageBox::ShowError(owner, text, ZString());
    return false;
  }
}
