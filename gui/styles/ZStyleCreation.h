// Giving a GUI module its style, and the style settings file.
//
//   CreateStyle       a textured style on the built-in style library (the
//                     resource "zstyle" of the framework's resources) with
//                     the settings node merged into its sheet, registered
//                     with the GUI singleton; when that fails, a shared
//                     style for the user's style settings file, and when
//                     there is none, for the settings node (the file in use
//                     becomes -1). Raises "No style couldn't be created. …"
//                     when nothing works
//   SaveStyleSettings writes the module's style settings as XML: file
//                     choice -1 the module's preference, 0 the shared file,
//                     else the module's own
//   GetStyleSettingsPath  "StyleSettingsV13.cfg" in the per-user data root
//                     (shared) or in its sub-folder named by the module's
//                     data-folder name (own); the folder is created
//
// The file: root "StyleConfiguration" with the attributes the style's
// StoreSettings writes ("Style", "MainColor0".."4", "InvertColors",
// "EnableUpperCase", "Resize", "ColorScheme"), no sub-items.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZDataNode;
class ZWindowsModule;

void CreateStyle(ZWindowsModule& module, ZDataNode* settings);
void SaveStyleSettings(ZWindowsModule& module, int32_t fileChoice);
ZString GetStyleSettingsPath(ZWindowsModule& module, bool own);
