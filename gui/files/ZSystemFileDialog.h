// Getting a file from the user in one call.
//
//   ShowSystemFileDialog(owner, save, title, filters)
//       the "system" open or save dialog: on this platform the framework's
//       own file dialog (a plug-in cannot count on a desktop's dialog
//       service), settings name "SystemFileDialogSave" or
//       "SystemFileDialogOpen", with the title and filters (null: every
//       file). The full path, empty when cancelled. A save dialog asks
//       before it overwrites a file (default No: the dialog stays) and
//       refuses a name that would leave the folder ("Invalid file name.");
//       an open dialog needs an existing file ("You have to select a
//       file."). A failing dialog (state file, window) shows its error and
//       answers empty
//   LoadAudioFileWithDialog(owner, buffer, title, settingsName, chosen, root)
//       an open dialog ("Load audio file", settings "LoadAudio" when empty)
//       over the audio filters, opening at root; the chosen path goes to
//       chosen (may be null) before the file is loaded into the buffer,
//       whose file name it becomes. False when cancelled, or when loading
//       fails: then "Error loading file "<path>"." is shown and the buffer
//       is as the loader left it
//
// User-interface thread only (modal loops).
#pragma once

#include "core/ZString.h"

class ZControl;
class ZFileFilterList;
class ZSampleBuffer;

ZString ShowSystemFileDialog(ZControl* owner, bool save, const ZString& title, const ZFileFilterList* filters);
bool LoadAudioFileWithDialog(ZControl* owner, ZSampleBuffer& buffer, const ZString& title,
                             const ZString& settingsName, ZString* chosen, const ZString& root);
