/*
 * Locates, reads and writes the two XML configuration files and turns the first into process-wide
 * flags. Loads go through one helper that answers a ZException with an empty named root, so
 * callers get a usable node either way, whereas a save lets errors out. A layout change stays in
 * the caller's node until SaveGlobalConfiguration writes it.
 */
#include "plugin/ZPluginConfiguration.h"

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZModule.h"
#include "system/ZVariant.h"

namespace zconfig {

// Doubles as the not-read mark that FlagsRead tests; a read without the file ends with 0 here,
// taken from the key table.
uint8_t ACM = 255;
uint8_t Surround = 0;
uint8_t Ambisonics = 0;
uint8_t ConfirmationEnabled = 1;
uint8_t DefaultColorsByType = 1;
uint8_t AllowStyleChangeToFit = 1;

}  // namespace zconfig

namespace {

const char kPluginFile[] = "ZPluginConfiguration.xml";
const char kGlobalFile[] = "GlobalConfiguration.xml";

// A document that cannot be read counts as an empty one.
void LoadOrEmpty(ZDataNode& node, const ZString& path) {
  try {
    node.LoadFromFile(path, ZFileStream::kMaxConfigurationFileBytes);
  } catch (const ZException&) {
    // Whatever a failed load left in the node is dropped before the root gets its usual name.
    node.Clear();
    node.SetName(ZString("Configuration"));
  }
}

}  // namespace

ZString ZPluginConfiguration::PluginConfigurationPath() {
  return ZModule::GetDataPath_File_UserRoot(ZString(kPluginFile), ZFileStream::kMaxConfigurationFileBytes);
}

ZString ZPluginConfiguration::GlobalConfigurationPath(const ZModule& module) {
  return module.GetDataPath_File_User(ZString(kGlobalFile), ZFileStream::kMaxConfigurationFileBytes);
}

void ZPluginConfiguration::LoadPluginConfiguration(ZDataNode& node) { LoadOrEmpty(node, PluginConfigurationPath()); }

void ZPluginConfiguration::ReadGlobalFlags() {
  struct Key {
    ZHashedName name;
    uint8_t* flag;
    uint8_t defaultValue;
  };
  static const Key kKeys[] = {
      {ZHashedName("ACM"), &zconfig::ACM, 0},
      {ZHashedName("Surround"), &zconfig::Surround, 0},
      {ZHashedName("Ambisonics"), &zconfig::Ambisonics, 0},
      {ZHashedName("ConfirmationEnabled"), &zconfig::ConfirmationEnabled, 1},
      {ZHashedName("DefaultColorsByType"), &zconfig::DefaultColorsByType, 1},
      {ZHashedName("AllowStyleChangeToFit"), &zconfig::AllowStyleChangeToFit, 1},
  };
  ZDataNode node;
  LoadPluginConfiguration(node);
  // HasAttribute selects the attribute that the argument-free GetAttribute then returns, so the
  // two calls must stay paired. A missing key writes its default, so a repeated read keeps no
  // earlier value.
  for (const Key& key : kKeys) {
    *key.flag = node.HasAttribute(key.name) ? static_cast<uint8_t>(node.GetAttribute().GetInt32()) : key.defaultValue;
  }
}

void ZPluginConfiguration::LoadGlobalConfiguration(ZDataNode& node, const ZModule& module, bool usePluginFolder,
                                                   const ZString& pluginName) {
  // pluginName matters only for the plug-in folder; saving has no such variant and goes to the
  // module's path.
  const ZString path = usePluginFolder
                           ? ZFile::JoinPath(ZModule::GetDataPath_User(pluginName, false), ZString(kGlobalFile))
                           : GlobalConfigurationPath(module);
  LoadOrEmpty(node, path);
}

void ZPluginConfiguration::SaveGlobalConfiguration(ZDataNode& node, const ZModule& module) {
  node.SetName(ZString("Configuration"));
  // The caller's node loses these items too, not just the file.
  node.RemoveSubItems(ZString("BandPluginDefaultSettings"));
  node.SaveToFile(GlobalConfigurationPath(module), false);
}

int32_t ZPluginConfiguration::GetLayoutIndex(ZDataNode& node) {
  static const ZHashedName kGUI("GUI");
  return node.HasAttribute(kGUI) ? node.GetAttribute().GetInt32() : 0;
}

void ZPluginConfiguration::SetLayoutIndex(ZDataNode& node, int32_t index) {
  static const ZHashedName kGUI("GUI");
  node.SetAttribute(kGUI, ZVariant(index));
}
