// The VST2 entry points of a plug-in module: VSTPluginMain, the same
// function under the symbol "main" for older hosts, and the framework's own
// creation routine. They live in the module (not in the hosts library), so
// that the "main" label never meets a program's own main.
#include <cstdint>

#include "hosts/ZExport.h"
#include "hosts/ZPluginModule.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/ZVst2Creation.h"

// A C++ function named main must return int; the assembler label gives the
// entry that symbol name without that rule. (Linux hosts look for
// "VSTPluginMain" and, before it, "main"; none looks for "MAIN".)
ZEXPORT vst2::AEffect* ZVst2LegacyMain(vst2::audioMasterCallback host) __asm__("main");

ZEXPORT ZAudioPluginVSTAdapter* ZVST2DispatchCreateInstance(const char* name, const char* text, int32_t uniqueId,
                                                            vst2::audioMasterCallback host) {
  ZPluginModuleInfo info;
  ZDescribePluginModule(info);
  ZVst2Identity identity;
  identity.vendor = info.vendor;
  identity.vendorVersion = info.vendorVersion;
  identity.version = info.vst2Version;
  return ZVst2CreateInstance(name, text, uniqueId, host, &CreateCustomPlugin, identity);
}

ZEXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback host) {
  ZPluginModuleInfo info;
  ZDescribePluginModule(info);
  return ZVst2PluginMain(host, &ZVST2DispatchCreateInstance, info.name, info.vst2UniqueId);
}

vst2::AEffect* ZVst2LegacyMain(vst2::audioMasterCallback host) { return VSTPluginMain(host); }
