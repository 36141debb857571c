// Asking for an audio file and loading it: the framework's file dialog
// over the owner (open mode, the extensions ZSampleBuffer::LoadFile
// reads), then the loader. A file that cannot be loaded shows
// "Error loading file \"{0}\"." with the loader's reason in an error box.
//
//   LoadAudioFileWithDialog(owner, sample, title, dialogName, path,
//                           defaultName)
//                 true when a file was loaded into the sample (and its path
//                 into path when given); false on Cancel or an error
//   LoadAudioFile(owner, sample, path)
//                 the loading half alone, with the same message
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;
class ZSampleBuffer;

bool LoadAudioFileWithDialog(ZControl* owner, ZSampleBuffer& sample, const ZString& title, const ZString& dialogName,
                             ZString* path, const ZString& defaultName);
bool LoadAudioFile(ZControl* owner, ZSampleBuffer& sample, const ZString& path);
