#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"

namespace {

// The name of a folder's own picture, a PNG file.
const char kFolderPictureName[] = ".directoryicon";

// The nearest ".directoryicon" of the folder or of a folder above it;
// empty when none holds one. The walk ends after the root, whose folder
// is the empty text.
ZString FindFolderPicture(const ZString& folder) {
  for (ZString at(folder); !at.IsEmpty(); at = ZFile::ExtractFolder(at)) {
    ZString picture = ZFile::JoinPath(at, ZString(kFolderPictureName));
    if (ZFile::FileExists(picture)) return picture;
  }
  return ZString();
}

ZFile::FileIcon FolderIcon(const ZString& folder) {
  struct SpecialIcon {
    ZFile::SpecialFolder folder;
    ZFile::FileIcon icon;
  };
  static constexpr SpecialIcon kSpecialIcons[] = {
      {ZFile::kHomeFolder, ZFile::kHomeIcon},
      {ZFile::kDocumentsFolder, ZFile::kDocumentsIcon},
      {ZFile::kDownloadsFolder, ZFile::kDownloadsIcon},
      {ZFile::kDesktopFolder, ZFile::kDesktopIcon},
  };
  for (const SpecialIcon& special : kSpecialIcons) {
    const ZString path = ZFile::GetSpecialFolder(special.folder);
    // An unresolved special folder is empty and names no folder.
    if (!path.IsEmpty() && ZCompareTextNoCase(path, folder) == 0) return special.icon;
  }
  return ZFile::kFolderIcon;
}

ZFile::FileIcon FileTypeIcon(const ZString& path) {
  if (AudioFileFilterList().Matches(path)) return ZFile::kAudioFileIcon;
  if (ImageFileFilterList().Matches(path)) return ZFile::kImageFileIcon;
  if (TextFileFilterList().Matches(path)) return ZFile::kTextFileIcon;
  return ZFile::kOtherFileIcon;
}

}  // namespace

ZFile::FileIconChoice ZFile::ChooseFileIcon(const ZString& path) {
  FileIconChoice choice;
  const bool isFolder = DirectoryExists(path);
  if (isFolder && DirectoryAvailable(path)) {
    choice.picture = FindFolderPicture(path);
    if (!choice.picture.IsEmpty()) {
      choice.icon = kFolderPictureIcon;
      choice.withoutPicture = FolderIcon(path);
      return choice;
    }
  }
  choice.icon = isFolder ? FolderIcon(path) : FileTypeIcon(path);
  return choice;
}
