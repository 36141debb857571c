// Where a preset file may be: the checks that keep folders and names from a
// host project, a loaded preset or the GUI inside a preset ID's folder.
//
//   IsPlainPresetFolder  a relative path of plain components joined by '/':
//                        no empty component, no "." or "..", no leading
//                        '/', no '\' and no NUL; the empty text (the preset
//                        folder itself) is plain too
//   IsPlainPresetName    one non-empty plain component
//   RaiseInvalidPresetPath  "Invalid preset path \"{0}\"." with the path
//   CheckedPresetFile    the file of a folder and a name (name + ".preset")
//                        inside the preset folder, after the checks: both
//                        texts plain; the deepest existing folder on the way
//                        resolves (links followed) inside the preset folder;
//                        an existing target is a regular file, or a link
//                        that resolves inside the preset folder to one.
//                        Raises RaiseInvalidPresetPath with the joined path
//                        before anything is opened
//   IsListedPresetInside an entry of a listing (relative to the preset
//                        folder) that stepping may make current: plain, a
//                        regular file or a link to one, resolving inside
//   LoadPresetFile       reads a preset document from its file, opened
//                        without waiting (a FIFO or device fails as no
//                        regular file does); a file over kMaxPresetFileBytes
//                        is refused before a byte is read: "The preset file
//                        \"{0}\" is {1} bytes, larger than the {2} bytes a
//                        preset may hold."
//   ResolvedPresetFolder the real path (links resolved) of an existing
//                        folder of a listing, relative to the preset folder;
//                        empty when it is not plain, does not exist or
//                        resolves outside, so a walk never leaves the tree
//
// The checks read the file system (lstat, realpath) and so race with
// another process changing it in between; they close the ways a crafted
// text or a planted link leads out, not a local attacker's timing.
// User-interface thread; they allocate.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZDataNode;

// A preset holds parameter values and module settings, a few KiB: 16 MiB
// is far beyond any real one and keeps a stray large file from being read.
constexpr int64_t kMaxPresetFileBytes = int64_t{16} << 20;

bool IsPlainPresetFolder(const ZString& folder);
bool IsPlainPresetName(const ZString& name);
[[noreturn]] void RaiseInvalidPresetPath(const ZString& path);
ZString CheckedPresetFile(const ZString& presetFolder, const ZString& folder, const ZString& name);
bool IsListedPresetInside(const ZString& presetFolder, const ZString& entry);
ZString ResolvedPresetFolder(const ZString& presetFolder, const ZString& relative);
void LoadPresetFile(ZDataNode& document, const ZString& path);
