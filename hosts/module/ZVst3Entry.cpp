// The VST3 entry points of a plug-in module. A Linux host calls
// ModuleEntry right after loading the module and ModuleExit before
// unloading it; GetPluginFactory hands out the one factory. InitDll and
// ExitDll are the older pair that some hosts still call.
#include "hosts/ZExport.h"
#include "hosts/ZPluginModule.h"
#include "hosts/vst3/ZVst3Factory.h"
#include "hosts/vst3/ZVst3Instance.h"

namespace {

vst3::FUnknown* CreateVst3Class(void* /*context*/);

const ZPluginModuleInfo& Vst3ModuleInfo() {
  static const ZPluginModuleInfo info = [] {
    ZPluginModuleInfo filled;
    ZDescribePluginModule(filled);
    return filled;
  }();
  return info;
}

}  // namespace

// The context is not used; name and extra are 8-bit texts.
ZEXPORT vst3::FUnknown* ZVST3DispatchCreateInstance(void* /*context*/, const char* name, const char* extra) {
  return vst3::ZVst3CreateInstance(name, extra, &CreateCustomPlugin);
}

ZEXPORT vst3::IPluginFactory* GetPluginFactory() {
  return vst3::ZVst3GetPluginFactory(Vst3ModuleInfo(), &CreateVst3Class);
}

ZEXPORT bool ModuleEntry(void* /*handle*/) { return true; }
ZEXPORT bool ModuleExit() { return true; }
ZEXPORT bool InitDll() { return true; }
ZEXPORT bool ExitDll() { return true; }

namespace {

vst3::FUnknown* CreateVst3Class(void* /*context*/) { return ZVST3DispatchCreateInstance(nullptr, Vst3ModuleInfo().name, ""); }

}  // namespace
