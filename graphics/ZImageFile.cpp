// Loading an image file by its extension: the reader the extension names
// first, then TGA, which has no signature and is tried for every file.
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"

namespace {

// The text after the file name's last '.'; the file name follows the last
// backslash, else the last '/'.
ZString ImageFileExtension(const ZString& path) {
  int32_t nameStart = 0;
  for (int32_t i = path.Length() - 1; i >= 0; --i)
    if (path.At(i) == u'\\') {
      nameStart = i + 1;
      break;
    }
  if (nameStart == 0)
    for (int32_t i = path.Length() - 1; i >= 0; --i)
      if (path.At(i) == u'/') {
        nameStart = i + 1;
        break;
      }
  for (int32_t i = path.Length() - 1; i >= nameStart; --i)
    if (path.At(i) == u'.') return path.Mid(i + 1, path.Length());
  return ZString();
}

bool ImageExtensionIs(const ZString& extension, const char* name) {
  const ZString other(name);
  return extension.Length() == other.Length() && extension.CompareNoCase(0, other, 0, other.Length()) == 0;
}

}  // namespace

void ZBitmap::LoadFile(const ZString& path) {
  SetChanged();
  const ZString extension = ImageFileExtension(path);
  // A failed attempt is forgotten and the next reader tries; the user only
  // hears that the image could not be loaded.
  try {
    if (ImageExtensionIs(extension, "png")) {
      LoadPNGFile(path);
      return;
    }
  } catch (const ZException&) {
  }
  try {
    if (ImageExtensionIs(extension, "zimg")) {
      LoadZIMGFile(path);
      return;
    }
  } catch (const ZException&) {
  }
  try {
    if (ImageExtensionIs(extension, "jpg") || ImageExtensionIs(extension, "jpeg")) {
      LoadJPEGFile(path);
      return;
    }
  } catch (const ZException&) {
  }
  try {
    LoadTGAFile(path);
    return;
  } catch (const ZException&) {
  }
  ZFormatter formatter(ZString("Could not load image \"{0}\"."));
  formatter.AddString(path);
  throw ZException::FromFormatter(ZString(), formatter, kErrorGeneral);
}
