#include "gui/files/ZFileIcons.h"

#include <map>
#include <memory>
#include <new>
#include <string>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "gui/ZStdIconTable.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

// One colour for the built-in pictures: a list paints them on its own
// background, light or dark, and a mid sky blue reads on both and on a selected row.
constexpr uint32_t kBuiltInIconColour = 0xFF6A9AC8u;

struct Cache {
  // By ZFile::FileIcon; null until first asked for.
  std::unique_ptr<ZAlphaMask> masks[ZFile::kOtherFileIcon + 1];
  // By the ".directoryicon" path (UTF-8); null for one that did not load.
  std::map<std::string, std::unique_ptr<ZBitmap>> pictures;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// The standard icon a kind shows; empty for none.
const char* IconName(ZFile::FileIcon kind) {
  switch (kind) {
    case ZFile::kHomeIcon: return "user";
    case ZFile::kDocumentsIcon: return "report";
    case ZFile::kDownloadsIcon: return "download";
    case ZFile::kDesktopIcon: return "layout";
    case ZFile::kFolderIcon: return "directory";
    case ZFile::kAudioFileIcon: return "audio";
    case ZFile::kImageFileIcon: return "eye";
    case ZFile::kTextFileIcon: return "list";
    default: return "";
  }
}

const ZBitmap* BuiltInIcon(ZFile::FileIcon kind) {
  const int32_t number = ZStdIconTable::IndexOf(ZString(IconName(kind)));
  if (number < 0 || number >= kBuiltInIconCount) return nullptr;
  std::unique_ptr<ZAlphaMask>& mask = TheCache().masks[kind];
  if (!mask) {
    mask = std::make_unique<ZAlphaMask>();
    try {
      ZDecodeBuiltInIcon(ZBuiltInSmallIcons()[number], 0, 0, *mask);
    } catch (const ZException&) {
      mask->Free();
    }
  }
  if (mask->Width() == 0 || mask->Height() == 0) return nullptr;
  // Kept by the mask for its one colour; shown at the window's scale (its
  // pixel size at 100 %), as the standard icons beside it are.
  ZBitmap* bitmap = mask->GetColoredBitmap(ZColor(kBuiltInIconColour));
  if (bitmap != nullptr) bitmap->SetHighResolution(true, 1);
  return bitmap;
}

}  // namespace

const ZBitmap* ZFileIcons::GetFileIcon(const ZString& path) {
  const ZFile::FileIconChoice choice = ZFile::ChooseFileIcon(path);
  if (choice.icon != ZFile::kFolderPictureIcon) return BuiltInIcon(choice.icon);
  Cache& cache = TheCache();
  const std::string key = zplatform::ToUtf8(choice.picture);
  auto found = cache.pictures.find(key);
  if (found == cache.pictures.end()) {
    // A file the user placed: one that does not read is remembered as
    // such, so a long listing below it does not try it again per row.
    auto picture = std::make_unique<ZBitmap>();
    try {
      picture->LoadPNGFile(choice.picture);
      if (picture->Width() <= 0 || picture->Height() <= 0) picture.reset();
      else picture->SetHighResolution(true, 1);
    } catch (const ZException&) {
      picture.reset();
    } catch (const std::bad_alloc&) {
      // A picture too large to hold is no icon either.
      picture.reset();
    }
    found = cache.pictures.emplace(key, std::move(picture)).first;
  }
  // A picture that does not load (no regular file, damaged, too large)
  // leaves the folder as it looks without one.
  return found->second ? found->second.get() : BuiltInIcon(choice.withoutPicture);
}

void ZFileIcons::ClearCache() {
  Cache& cache = TheCache();
  for (auto& mask : cache.masks) mask.reset();
  cache.pictures.clear();
}
