// The small pictures file lists and the directory tree show in front of an
// entry. ZFile::ChooseFileIcon decides which one a path gets; this turns
// the choice into a picture:
//   - a folder's ".directoryicon" (its own or its nearest ancestor's), a
//     PNG file, is loaded once per file and kept by its path; one that
//     does not load shows as a plain folder (and is not tried again);
//   - the home, documents, downloads and desktop folders, other folders
//     and audio, image and text files get one of the built-in standard
//     icons ("user", "report", "download", "layout", "directory", "audio",
//     "eye", "list"; 13 x 13) in one colour, made once per kind;
//   - any other file gets none (null).
// Each picture is shown at the window's scale: its pixel size at 100 %,
// twice that in an editor zoomed to 200 % (the drawer's scale).
// Every picture stays owned by the process-wide cache until ClearCache, so
// a list of thousands of files of one kind holds one picture. Never
// raises.
//
// User-interface thread (the cache takes no lock).
#pragma once

#include "core/ZString.h"

class ZBitmap;

class ZFileIcons {
 public:
  static const ZBitmap* GetFileIcon(const ZString& path);
  // Forgets every picture (pointers handed out before go with them): for a
  // user who replaced a ".directoryicon", and for tests.
  static void ClearCache();
};
