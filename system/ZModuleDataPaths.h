// Copying of data trees, as the module's data-path operations seed a
// per-user file or folder from the machine-wide one (the operations
// themselves are members of ZModule, system/ZModule.h).
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "system/ZFile.h"

// Copies a file, or a folder with everything in it: the destination folder
// is created (with its parents) and each entry directly inside the source
// is copied in natural order, sub-folders in turn; each file as ZFile::Copy
// copies it, up to maxBytes. A missing source raises the file stream's open
// message; the first failure ends the copy, what went before stays.
// Touches the file system: not for the audio thread.
void ZFileCopyRecursive(const ZString& source, const ZString& destination, int64_t maxBytes = ZFile::kMaxCopyBytes);
