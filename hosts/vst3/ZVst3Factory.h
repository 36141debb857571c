// The VST3 face of a plug-in module: its factory with the one class it
// offers, built from the module's identity (hosts/ZPluginModule.h).
//
//   ZVst3FactoryInfo   vendor, web page and contact address of the
//                      module, flags kUnicode
//   ZVst3ClassInfo     the class: id from the identity's raw bytes, many
//                      instances, "Audio Module Class", the name, class
//                      flags 0, the sub-categories, an empty vendor (hosts
//                      show the factory's), the version text and the
//                      interface version "VST 3.6.5"
//   ZVst3GetPluginFactory
//                      the process-wide factory: the first call builds it
//                      and registers the class with its create function;
//                      every later call adds a reference to the same
//                      factory. The caller owns the reference returned.
//                      Called from the host's loading thread, one at a
//                      time (no lock of its own).
#pragma once

#include "hosts/ZPluginModule.h"
#include "hosts/vst3/CPluginFactory.h"

namespace vst3 {

constexpr const char* kZVst3SdkVersion = "VST 3.6.5";

PFactoryInfo ZVst3FactoryInfo(const ZPluginModuleInfo& module);
PClassInfo2 ZVst3ClassInfo(const ZPluginModuleInfo& module);
IPluginFactory* ZVst3GetPluginFactory(const ZPluginModuleInfo& module, CPluginFactory::CreateFunction create);

}  // namespace vst3
