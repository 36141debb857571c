// Feeds arbitrary bytes to the editor's two configuration files at once,
// "ZPluginConfiguration.xml" in the user's data root and
// "GlobalConfiguration.xml" in the module's folder, read through their own
// loaders as the editor reads them when it opens: the process-wide flags,
// and the layout variant, which is then stepped and written back as the
// editor's "next layout" does. Any outcome but the values (or a ZException
// from the save) is a fault.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "plugin/ZPluginConfiguration.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace {

ZModule* gModule = nullptr;
std::string gPluginFile;
std::string gGlobalFile;

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static testsupport::TempFolder machine;
  static testsupport::ScopedUserFolders users(machine);
  ZFile::ResetSpecialFolders();
  static ZModule module;
  module.SetName(ZString("Solmerion"));
  gModule = &module;
  gPluginFile = zplatform::ToUtf8(ZModule::GetDataPath_File_UserRoot(ZString("ZPluginConfiguration.xml")));
  gGlobalFile = zplatform::ToUtf8(module.GetDataPath_File_User(ZString("GlobalConfiguration.xml")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Write(gPluginFile, data, size);
  Write(gGlobalFile, data, size);
  ZPluginConfiguration::ForgetGlobalFlags();
  ZPluginConfiguration::ReadGlobalFlags();
  ZDataNode configuration;
  ZPluginConfiguration::LoadGlobalConfiguration(configuration, *gModule, false, ZString("Solmerion"));
  const int32_t layout = ZPluginConfiguration::GetLayoutIndex(configuration);
  // The editor steps the number it read; past the int32 range it wraps as
  // the editor's unsigned count does.
  ZPluginConfiguration::SetLayoutIndex(configuration,
                                       static_cast<int32_t>(static_cast<uint32_t>(layout) + 1u));
  try {
    ZPluginConfiguration::SaveGlobalConfiguration(configuration, *gModule);
  } catch (const ZException&) {
  }
  return 0;
}
