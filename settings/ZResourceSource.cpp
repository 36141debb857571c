#include "settings/ZResourceSource.h"

#include <memory>

#include "core/ZStringArray.h"
#include "settings/ZResourceLibrary.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

namespace {

// A resource given by its file (a picture, a document) is read whole into
// a library: the same bound as a library file's.
constexpr int64_t kMaxSourceFileBytes = ZResourceLibrary::kMaxFileBytes;

}  // namespace

ZStream* ZResourceFileSource::Open(const ZString& contextFolder, ZDataNode& item) {
  if (!item.Parent() || ZCompareTextNoCase(item.Name(), ZString("file")) != 0) return nullptr;
  static const ZHashedName kSourcePath("srcpath");
  static const ZHashedName kPath("path");
  const ZString path =
      item.HasAttribute(kSourcePath) ? item.GetAttribute().GetString() : item.GetRequiredAttribute(kPath).GetString();
  auto stream = std::make_unique<ZFileStream>();
  stream->OpenRegularFile(ZFile::JoinPath(contextFolder, path), kMaxSourceFileBytes);
  return stream.release();
}
