#include "settings/ZResourceSource.h"

#include <memory>

#include "core/ZStringArray.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

ZStream* ZResourceFileSource::Open(const ZString& contextFolder, ZDataNode& item) {
  if (!item.Parent() || ZCompareTextNoCase(item.Name(), ZString("file")) != 0) return nullptr;
  static const ZHashedName kSourcePath("srcpath");
  static const ZHashedName kPath("path");
  const ZString path =
      item.HasAttribute(kSourcePath) ? item.GetAttribute().GetString() : item.GetRequiredAttribute(kPath).GetString();
  auto stream = std::make_unique<ZFileStream>(ZFile::JoinPath(contextFolder, path), ZFileStream::kRead);
  return stream.release();
}
