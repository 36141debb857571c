// The two configuration files of the framework and the process-wide flags
// read from the first.
//
// ZPluginConfiguration.xml lies directly in the per-user data root (seeded
// from the machine-wide root) and is read once per process, when the first
// plug-in object is constructed, into the six flags below. GlobalConfiguration.xml
// lies in the module's per-user folder (seeded from the module's
// machine-wide folder) and holds product-wide choices such as the editor
// layout ("GUI"). Both roots are named "Configuration".
//
//   LoadPluginConfiguration  the first file into a node; a missing or
//                            unreadable file leaves the node empty
//   ReadGlobalFlags          the six flags from the first file, defaults for
//                            missing keys
//   FlagsRead                false until ReadGlobalFlags ran (ACM is 255)
//   LoadGlobalConfiguration  the second file into a node (from the module's
//                            folder, or from the per-user folder named
//                            after the plug-in, without seeding)
//   SaveGlobalConfiguration  writes the node back uncompressed, renamed
//                            "Configuration", without obsolete items;
//                            errors propagate
//   GetLayoutIndex           the "GUI" key of a loaded node, 0 when missing
//
// User-interface thread only; the flags are written once before any other
// plug-in code reads them.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZDataNode;
class ZModule;

namespace zconfig {

// 255 until the file has been read.
extern uint8_t ACM;
extern uint8_t Surround;
extern uint8_t Ambisonics;
extern uint8_t ConfirmationEnabled;
extern uint8_t DefaultColorsByType;
extern uint8_t AllowStyleChangeToFit;

}  // namespace zconfig

class ZPluginConfiguration {
 public:
  static void LoadPluginConfiguration(ZDataNode& node);
  static void ReadGlobalFlags();
  static bool FlagsRead() { return zconfig::ACM != 255; }
  // Marks the flags as not read (ACM 255), for a fresh read.
  static void ForgetGlobalFlags() { zconfig::ACM = 255; }

  // pluginName: the plug-in's name for the per-user folder variant.
  static void LoadGlobalConfiguration(ZDataNode& node, const ZModule& module, bool usePluginFolder,
                                      const ZString& pluginName);
  static void SaveGlobalConfiguration(ZDataNode& node, const ZModule& module);
  static int32_t GetLayoutIndex(ZDataNode& node);
  static void SetLayoutIndex(ZDataNode& node, int32_t index);

  // The paths, for callers and tests.
  static ZString PluginConfigurationPath();
  static ZString GlobalConfigurationPath(const ZModule& module);
};
