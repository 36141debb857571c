// Loading an audio file the user named (asking for it is
// LoadAudioFileWithDialog, gui/files/ZSystemFileDialog.h). A file that
// cannot be loaded shows "Error loading file \"{0}\"." with the loader's
// reason in an error box.
//
//   LoadAudioFile(owner, sample, path)  true when the file was loaded
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;
class ZSampleBuffer;

bool LoadAudioFile(ZControl* owner, ZSampleBuffer& sample, const ZString& path);
