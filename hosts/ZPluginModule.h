// What a plug-in module says about the plug-in it holds. The module's own
// plug-in source (the product, or a test plug-in) defines these two
// functions; every format's entry point in hosts/module/ calls them.
//
//   CreateCustomPlugin      makes the plug-in object from the description
//                           the entry built (module, name, second text);
//                           raises ZException on failure, after showing
//                           "Could not create plugin {0}.\n\nError: {1}"
//   ZDescribePluginModule   fills the identity that the formats hand to
//                           hosts; called once per request, on any host
//                           thread but the audio thread
//
// The identity fields are plain data, so that an entry can read them
// without creating a plug-in object.
#pragma once

#include <cstdint>

class ZAudioPlugin;
struct ZPluginDescription;

struct ZPluginModuleInfo {
  // Effect, product, class and module name: the name every entry passes to
  // its instance creation and the registry key of the module object.
  const char* name = "";
  const char* vendor = "";
  const char* url = "";
  const char* email = "";
  // Version text shown to VST3 hosts ("1.5") and the numeric version that
  // VST2 and AAX hosts see (66816 = 1.5.0).
  const char* versionText = "";
  int32_t vendorVersion = 0;

  // VST3: the class id in memory order, the sub-categories ("Fx").
  uint8_t vst3ClassId[16] = {};
  const char* vst3SubCategories = "Fx";

  // VST2: the unique id ('Solm') and the effect version.
  int32_t vst2UniqueId = 0;
  int32_t vst2Version = 1;

  // AAX: manufacturer and product ids, and the bases of the two plug-in
  // identifiers to which each component adds its offset.
  uint32_t aaxManufacturerId = 0;
  uint32_t aaxProductId = 0;
  uint32_t aaxPluginIdBase = 0;
  uint32_t aaxSecondIdBase = 0;
};

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description);
void ZDescribePluginModule(ZPluginModuleInfo& info);
