// The manual page around the generator's sections: the images folder made
// first, then one HTML file in the folder with its head, styles and body,
// the editor's section and after it the control types met in the main
// window, in the order they were met.
//
//   WriteManualPage(editor, folder, fileName)
//                  writes <folder>/<fileName> and the pictures into
//                  <folder>/images; nothing outside the folder. The mode
//                  word is 1 while the page is written and 0 again on
//                  every way out; an images folder that cannot be made
//                  raises the file service's message before the page is
//                  opened. The file name must be a plain name. A window
//                  that gets no block of its own from the generator (no
//                  help text, not a section kind) opens the page with its
//                  title and picture in a container of its own, and its
//                  sections start at level 2
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;

void WriteManualPage(ZControl &editor, const ZString &folder, const ZString &fileName);
