/*
 * Copies a tree by recursion: each source entry is sorted by its type, then copied, skipped, or
 * made as a folder whose entries follow.
 */
#include <sys/stat.h>

#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

void ZFile::CopyRecursive(const ZString& source, const ZString& destination) {
  struct stat status {};
  // lstat does not follow links, so the link test below can see them.
  if (lstat(zplatform::ToUtf8(source).c_str(), &status) != 0) {
    // Raises the file stream's open message for the missing source.
    Copy(source, destination);
    return;
  }
  if (S_ISLNK(status.st_mode)) return;
  if (S_ISREG(status.st_mode)) {
    if (!FileExists(destination)) Copy(source, destination);
    return;
  }
  if (!S_ISDIR(status.st_mode)) return;
  CreatePath(destination);
  ZStringArray names;
  // With base equal to path the names come back relative, so c.txt joins onto both folders.
  GetFileList(true, true, source, source, false, names, nullptr, nullptr);
  for (int32_t i = 0; i < names.Count(); ++i)
    CopyRecursive(JoinPath(source, names[i]), JoinPath(destination, names[i]));
}
