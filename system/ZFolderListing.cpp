// Folder listing, the tree walk and the file-list items.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZSystemInfo.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZFileFinder.h"
#include "system/ZFileListItem.h"
#include "system/ZNaturalOrder.h"
#include "system/ZPlatformText.h"
#include "system/ZStagingFiles.h"
#include "core/ZStringArray.h"

namespace {

// The places after the roots, in the order a file selector shows them.
constexpr int32_t kPlaces[] = {ZFile::kHomeFolder, ZFile::kDesktopFolder, ZFile::kDocumentsFolder,
                               ZFile::kDownloadsFolder};
constexpr int32_t kPlaceCount = static_cast<int32_t>(sizeof kPlaces / sizeof kPlaces[0]);

[[noreturn]] void RaiseCannotAccess(const ZString& path, int savedErrno) {
  ZFormatter message{ZString("Could not access path \"{0}\" to get file list.")};
  message.AddString(path);
  RaiseWithSystemError(message, savedErrno);
}

inline DIR* SearchOf(void* search) { return static_cast<DIR*>(search); }

// Folder or not, and link or not, for a directory entry; the entry's type
// when the file system gives one, else a look at the entry itself.
void ClassifyEntry(DIR* dir, const dirent& found, bool& isFolder, bool& isLink) {
  unsigned char type = found.d_type;
  if (type == DT_UNKNOWN) {
    struct stat info {};
    if (fstatat(dirfd(dir), found.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(info.st_mode)) type = DT_LNK;
      else if (S_ISDIR(info.st_mode)) type = DT_DIR;
    }
  }
  isLink = type == DT_LNK;
  isFolder = type == DT_DIR;
  if (isLink) {
    // A link shows as what it leads to; a dangling one as a file.
    struct stat target {};
    isFolder = fstatat(dirfd(dir), found.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
  }
}

inline bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// A real folder, not a link to one.
bool IsFolderNoFollow(const ZString& path) {
  std::string bytes;
  struct stat info {};
  return !path.IsEmpty() && zplatform::ToSystemPath(path, bytes) && lstat(bytes.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode);
}

// The folders being listed from the top of a recursive listing down to the
// current one, on the stack; a folder met again is a link loop.
struct FolderChain {
  dev_t device;
  ino_t inode;
  const FolderChain* parent;
};

bool IsOnChain(const FolderChain* chain, const struct stat& info) {
  for (; chain; chain = chain->parent)
    if (chain->device == info.st_dev && chain->inode == info.st_ino) return true;
  return false;
}

void ListRecursed(bool listFolders, bool listFiles, const ZString& path, const ZString& prefix, bool recurse,
                  ZStringArray& out, const ZFileFilterList* filter, ZFileListVisitor* visitor,
                  const FolderChain* chain) {
  try {
    if (visitor && !visitor->EnterFolder(path)) return;
    FolderChain here{0, 0, chain};
    if (recurse) {
      std::string bytes;
      struct stat info {};
      if (zplatform::ToSystemPath(path, bytes) && stat(bytes.c_str(), &info) == 0) {
        if (IsOnChain(chain, info)) return;
        here.device = info.st_dev;
        here.inode = info.st_ino;
      }
    }
    ZFileFinder finder(path, listFolders || recurse, listFiles, filter);
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      const ZString relative = ZFile::JoinPath(prefix, entry.name);
      if (entry.isFolder) {
        if (listFolders) out.Add(relative);
        if (recurse)
          ListRecursed(listFolders, listFiles, ZFile::JoinPath(path, entry.name), relative, recurse, out, filter,
                       visitor, &here);
      } else {
        out.Add(relative);
      }
    }
  } catch (const ZException&) {
    // A folder that vanished or cannot be read just holds nothing.
  } catch (...) {
    ZReportSystemException("ZFile::GetFileListRecursed");
  }
}

void DeleteVisitor(const ZString& path, int64_t, bool isFolder) {
  if (isFolder)
    ZFile::RemoveDirectory(path);
  else
    ZFile::Delete(path);
}

}  // namespace

// --- the finder

ZFileFinder::ZFileFinder(const ZString& path, bool listFolders, bool listFiles, const ZFileFilterList* filter)
    : path_(path), listFolders_(listFolders), listFiles_(listFiles), filter_(filter) {
  if (!path_.IsEmpty()) {
    // A path that exists but is no folder leaves errno as it was: start
    // from none, so that no stale text is appended.
    errno = 0;
    if (!ZFile::DirectoryAvailable(path_)) RaiseCannotAccess(path_, errno);
    std::string bytes;
    if (zplatform::ToSystemPath(path_, bytes)) search_ = opendir(bytes.c_str());
    return;
  }
  if (!listFolders_) return;
  ZFile::GetDrives(drives_);
  if (drives_.Count() > 0) {
    drivePosition_ = 0;
    driveIndex_ = 0;
  }
}

ZFileFinder::~ZFileFinder() { EndSearch(); }

void ZFileFinder::EndSearch() {
  if (search_) closedir(SearchOf(search_));
  search_ = nullptr;
}

bool ZFileFinder::Next(ZFileFinderEntry& entry) { return drivePosition_ >= 0 ? NextPlace(entry) : NextInFolder(entry); }

bool ZFileFinder::NextPlace(ZFileFinderEntry& entry) {
  if (drivePosition_ < drives_.Count()) {
    entry.name = drives_[drivePosition_++];
    entry.isFolder = true;
    entry.nameIsPath = false;
    entry.isSpecialFolder = false;
    entry.isLink = false;
    return true;
  }
  if (driveIndex_ < 0) return false;
  entry.name = ZFile::GetSpecialFolder(kPlaces[driveIndex_]);
  entry.isFolder = true;
  entry.nameIsPath = true;
  entry.isSpecialFolder = true;
  entry.isLink = false;
  driveIndex_ = driveIndex_ + 1 < kPlaceCount ? driveIndex_ + 1 : -1;
  return true;
}

bool ZFileFinder::NextInFolder(ZFileFinderEntry& entry) {
  while (search_) {
    DIR* dir = SearchOf(search_);
    // The end of the folder and a failing read both end the listing.
    const dirent* found = readdir(dir);
    if (!found) {
      EndSearch();
      return false;
    }
    // A save's staging file is no file of the folder's, even while the
    // save runs.
    if (IsDotEntry(found->d_name) || zstaging::IsStagingName(std::string_view(found->d_name))) continue;
    bool isFolder = false;
    bool isLink = false;
    ClassifyEntry(dir, *found, isFolder, isLink);
    const ZString name = zplatform::FromUtf8(std::string_view(found->d_name));
    const bool taken = isFolder ? listFolders_ : listFiles_ && (!filter_ || filter_->Matches(name));
    if (!taken) continue;
    entry.name = name;
    entry.isFolder = isFolder;
    entry.nameIsPath = false;
    entry.isSpecialFolder = false;
    entry.isLink = isLink;
    return true;
  }
  return false;
}

// --- file-list items

ZFileListItem::ZFileListItem(const ZFileFinderEntry& entry)
    : path(entry.name),
      displayName(entry.nameIsPath ? ZFile::ExtractFileName(entry.name) : entry.name),
      isFolder(entry.isFolder),
      nameIsPath(entry.nameIsPath),
      isSpecialFolder(entry.isSpecialFolder) {}

ZFileListItem::~ZFileListItem() {
  if (kind == kOwnsObject) delete object;
}

// --- lists and walks

void ZFile::GetFileListRecursed(bool listFolders, bool listFiles, const ZString& path, const ZString& prefix,
                                bool recurse, ZStringArray& out, const ZFileFilterList* filter,
                                ZFileListVisitor* visitor) {
  ListRecursed(listFolders, listFiles, path, prefix, recurse, out, filter, visitor, nullptr);
}

void ZFile::GetFileList(bool listFolders, bool listFiles, const ZString& base, const ZString& path, bool recurse,
                        ZStringArray& out, const ZFileFilterList* filter, ZFileListVisitor* visitor) {
  const ZString folder = NormalizePath(path);
  const ZString prefix = base.IsEmpty() ? folder : GetRelativePath(folder, NormalizePath(base));
  if (DirectoryExists(folder)) {
    GetFileListRecursed(listFolders, listFiles, folder, prefix, recurse, out, filter, visitor);
    out.SortWith(CompareNatural);
  } else if (FileExists(folder) && listFiles && (!filter || filter->Matches(folder))) {
    out.Add(prefix);
  }
}

void ZFile::WalkTree(const ZString& path, TreeVisitor visitor, int64_t context, bool skipRoot) {
  // Decided without following links, so that a link to a folder elsewhere
  // is visited as the link it is. The empty path, which the listing takes
  // for "the places", is no folder here either.
  if (!IsFolderNoFollow(path)) {
    visitor(path, context, false);
    return;
  }
  {
    ZFileFinder finder(path, true, true, nullptr);
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      const ZString full = JoinPath(path, entry.name);
      if (entry.isFolder && !entry.isLink)
        WalkTree(full, visitor, context, false);
      else
        visitor(full, context, false);
    }
  }
  if (!skipRoot) visitor(path, context, true);
}

void ZFile::DeleteTree(const ZString& path) { WalkTree(path, DeleteVisitor, 0, false); }
