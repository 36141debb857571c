#include "system/ZModuleDataPaths.h"

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZModule.h"

namespace {

ZString SubFolder(int32_t root, const ZString& name) {
  return ZFile::NormalizePath(ZFile::JoinPath(ZFile::GetSpecialFolder(root), name));
}

// Folder creation fails for a user without write access; the caller gets
// the path all the same.
void CreatePathQuietly(const ZString& path, const char* context) {
  try {
    ZFile::CreatePath(path);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(context);
  }
}

// The file in the per-user sub-folder, seeded from the machine-wide one
// when it is missing; an existing file is never replaced. An empty name is
// the root itself. A machine-wide file over maxBytes is not copied.
ZString SeededFile(const ZString& name, const ZString& fileName, int64_t maxBytes) {
  const ZString path = ZFile::JoinPath(ZModule::GetDataPath_User(name, false), fileName);
  if (ZFile::FileExists(path)) return path;
  try {
    ZFileCopyRecursive(ZFile::JoinPath(ZModule::GetDataPath_Global(name), fileName), path, maxBytes);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModule::GetDataPath_File_User");
  }
  return path;
}

}  // namespace

void ZFileCopyRecursive(const ZString& source, const ZString& destination, int64_t maxBytes) {
  if (!ZFile::DirectoryExists(source)) {
    ZFile::Copy(source, destination, maxBytes);
    return;
  }
  ZFile::CreatePath(destination);
  ZStringArray names;
  ZFile::GetFileList(true, true, source, source, false, names, nullptr, nullptr);
  for (const ZString& name : names)
    ZFileCopyRecursive(ZFile::JoinPath(source, name), ZFile::JoinPath(destination, name), maxBytes);
}

ZString ZModule::GetDataPath_User(const ZString& name, bool fallBack) {
  const ZString path = SubFolder(ZFile::kUserDataFolder, name);
  if (ZFile::FileExists(path)) return path;
  if (fallBack) return GetDataPath_Global(name);
  CreatePathQuietly(path, "ZModule::GetDataPath_User");
  return path;
}

ZString ZModule::GetDataPath_Global(const ZString& name) {
  const ZString path = SubFolder(ZFile::kMachineDataFolder, name);
  CreatePathQuietly(path, "ZModule::GetDataPath_Global");
  return path;
}

ZString ZModule::GetDataPath_File_User(const ZString& fileName, int64_t maxSeedBytes) const {
  return SeededFile(dataFolderName_, fileName, maxSeedBytes);
}

ZString ZModule::GetDataPath_File_UserRoot(const ZString& fileName, int64_t maxSeedBytes) {
  return SeededFile(ZString(), fileName, maxSeedBytes);
}
