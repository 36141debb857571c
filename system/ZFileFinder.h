// Listing the entries of one folder, or the places to start from.
//
// A finder on a folder gives its entries in the order the file system
// gives them, without "." and ".."; names beginning with a dot are entries
// like any other. Folders come when listFolders is set, files when
// listFiles is set and the filter (if any) accepts the name. A finder on
// the empty path with listFolders gives the root "/" (the one file-system
// tree, as ZFile::GetDrives has it), then Home, Desktop, Documents and
// Downloads (special folders 2, 12, 4, 16) as full paths with all flags
// set; without listFolders it gives nothing. Once Next returned false it
// keeps returning false.
//
// A finder and its entries belong to one thread. It allocates and calls
// the system: never on the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "core/ZStringArray.h"

class ZFileFilterList;

// What the finder fills for an entry.
struct ZFileFinderEntry {
  // The entry's own name in its folder; "/" for the root; the full path
  // of a special folder.
  ZString name;
  // A folder, a link to one, the root or a special folder.
  bool isFolder = false;
  // The name is a full path; a display shows its last part.
  bool nameIsPath = false;
  // One of the four special folders.
  bool isSpecialFolder = false;
  // A symbolic link (isFolder says whether it leads to a folder). Tree
  // walks do not enter it.
  bool isLink = false;
};

class ZFileFinder {
 public:
  // Raises "Could not access path \"{0}\" to get file list." (then a blank
  // and the system's text when there is one) for a non-empty path that is
  // no available folder. A folder that cannot be read gives no entries.
  ZFileFinder(const ZString& path, bool listFolders, bool listFiles, const ZFileFilterList* filter);
  ~ZFileFinder();
  ZFileFinder(const ZFileFinder&) = delete;
  ZFileFinder& operator=(const ZFileFinder&) = delete;

  // Fills the entry and gives true while there are entries, then false.
  bool Next(ZFileFinderEntry& entry);

 private:
  bool NextPlace(ZFileFinderEntry& entry);
  bool NextInFolder(ZFileFinderEntry& entry);
  void EndSearch();

  ZString path_;
  bool listFolders_;
  bool listFiles_;
  const ZFileFilterList* filter_;
  // -1 when no special folder is pending, else the next one (0 to 3).
  int32_t driveIndex_ = -1;
  // The running folder search (a DIR), null when none runs.
  void* search_ = nullptr;
  // The roots still to give while places are listed, and the next one.
  ZStringArray drives_;
  int32_t drivePosition_ = -1;
};

// Asked by ZFile::GetFileList before each folder is listed; false skips
// the folder with everything below it.
class ZFileListVisitor {
 public:
  virtual bool EnterFolder(const ZString& path) = 0;

 protected:
  ZFileListVisitor() = default;
  ~ZFileListVisitor() = default;
};
