// Loading an audio file the user named, as the file dialog's loader does
// (gui/files/ZSystemFileDialog.h, LoadAudioFileWithDialog): a file that
// cannot be loaded shows "Error loading file \"{0}\"." with the loader's
// reason in an error box. True when it was loaded into the sample.
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;
class ZSampleBuffer;

bool LoadAudioFile(ZControl* owner, ZSampleBuffer& sample, const ZString& path);
