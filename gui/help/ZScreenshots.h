// The tools for documenting and designing a window, reached with a right
// click on its caption bar (its standard caption buttons or the caption
// panel's free area):
//
//   OnScreenshotKey       with Ctrl and Shift held: Alt as well writes the
//                         window's control structure (ExportControlStructure,
//                         gui/controls/ZControlStructureExport.h), else a
//                         screenshot; nothing otherwise, or without a
//                         platform window
//   SaveWindowScreenshot  the window's picture as SCREENSHOTS/<N>/<N>NN.png
//                         in the per-user data root: N the module's
//                         data-folder name without any "Orvantic " (ASCII
//                         case ignored), NN the first free number 00 .. 99
//                         (99 again when all are taken), alpha 255. A name
//                         that would leave the folder (empty, ".", "..", a
//                         '/') is refused. Errors go to the error box; the
//                         wait cursor shows meanwhile
//   ScreenshotFolderName  N for a data-folder name (the refusals raise
//                         ZException)
//
// User-interface thread only.
#pragma once

#include "core/ZString.h"

class ZControl;

void OnScreenshotKey(ZControl& window);
void SaveWindowScreenshot(ZControl& window);
ZString ScreenshotFolderName(const ZString& dataFolderName);
